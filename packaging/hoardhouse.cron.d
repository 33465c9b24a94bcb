# The Hoardhouse tools' nightly run from cron, where there is no systemd timer
# (hord-nightly@.timer). Copy this file to /etc/cron.d/hoardhouse and set the time, the door's
# user (bbs here) and its folder (/srv/bbs/hord); the names and switches come from
# /etc/default/hoardhouse. Cron mails what the programs print.
SHELL=/bin/sh
PATH=/usr/local/bin:/usr/bin:/bin
30 4 * * *  bbs  set -a && . /etc/default/hoardhouse && set +a && cd /srv/bbs/hord && HordSort "$HORD_BANK" /WAIT:600 $HORD_SORT_SWITCHES && HordSM "$HORD_CONFIG" /SUMARY
