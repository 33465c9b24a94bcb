# The Hoardhouse tools' nightly run from cron, where there is no systemd timer
# (hord-nightly@.timer), at the same time as the timer: 04:30. Copy this file to
# /etc/cron.d/hoardhouse and set the door's user (bbs here) and its folder (/srv/bbs/hord); the
# names and switches come from /etc/default/hoardhouse and then, when it is there, from the
# board's own /etc/hoardhouse/srv-bbs-hord.conf. Cron mails what the programs print.
SHELL=/bin/sh
PATH=/usr/local/bin:/usr/bin:/bin
30 4 * * *  bbs  set -a && . /etc/default/hoardhouse && { [ ! -e /etc/hoardhouse/srv-bbs-hord.conf ] || . /etc/hoardhouse/srv-bbs-hord.conf; } && set +a && cd /srv/bbs/hord && HordList --check "$HORD_BANK" && HordSort "$HORD_BANK" /WAIT:600 $HORD_SORT_SWITCHES && HordSM "$HORD_CONFIG" /SUMARY
