"""Reads HordList's CSV and JSON exports back with the standard parsers and compares every
value with what the data bank's bytes hold. Arguments: bank, csv, json, with_passwords (0/1).
Prints each difference; exit status 1 when there is any."""
import csv
import json
import struct
import sys

LOW = ("\u2400\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a"
       "\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190"
       "\u221f\u2194\u25b2\u25bc")


def text(raw):
    out = []
    for b in raw:
        if b < 32:
            out.append(LOW[b])
        elif b == 0x7F:
            out.append("\u2302")
        elif b == 0xFF:
            out.append("\u00a0")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def counter(r, at, blank):
    value = struct.unpack_from("<h", r, at)[0]
    return 0 if value < 0 or value == blank else value


def packed(r, at):
    b0, b1, b2, e = r[at:at + 4]
    if e == 0:
        return 0.0
    g = (b2 & 0x7F) * 65536 + b1 * 256 + b0
    value = 2.0 ** (e - 129) * (1 + g / 2 ** 23)
    return -value if b2 & 0x80 else value


def iso(date):
    if not date.isdigit():
        return ""
    yy, mm, dd = int(date[:2]), int(date[2:4]), int(date[4:])
    year = 2000 + yy if yy < 80 else 1900 + yy
    import datetime
    try:
        return datetime.date(year, mm, dd).isoformat()
    except ValueError:
        return ""


def expected(number, r, with_passwords):
    length = r[0]
    name = text(r[1:1 + min(length, 25)])
    byte_balance = struct.unpack_from("<i", r, 62)[0]
    if byte_balance < 0 or byte_balance == 0x20202020:
        byte_balance = 0
    fields = {"record": number, "deleted": name == "*", "name_length": length, "name": name}
    if with_passwords:
        fields["password"] = text(r[27:42])
    dates = {"time_stored_date": 45, "time_used_date": 54, "bytes_stored_date": 67,
             "bytes_used_date": 76, "last_on_date": 85}
    fields["time_balance"] = counter(r, 42, 0x2020)
    fields["time_stored"] = counter(r, 51, 0x2020)
    fields["time_used"] = counter(r, 60, 0x2020)
    fields["byte_balance"] = byte_balance
    fields["bytes_stored"] = counter(r, 73, 0x2020)
    fields["bytes_used"] = counter(r, 82, 0x2020)
    for key, at in dates.items():
        raw = r[at:at + 6].decode("latin-1")
        fields[key] = text(r[at:at + 6])
        fields[key + "_iso"] = iso(raw)
    for key, at in (("time_charges", 91), ("byte_charges", 93)):
        value = struct.unpack_from("<H", r, at)[0]
        fields[key] = 0 if value == 0x2020 else value
    fields["frac_time_charge"] = packed(r, 95)
    fields["frac_byte_charge"] = packed(r, 99)
    fields["novice_mode"] = text(r[119:120])
    reserved = bytes(r[i] for i in (26, 44, 53, 66, 75, 84, 120)) + r[103:119]
    fields["reserved"] = reserved.hex()
    return fields


def same(key, want, got):
    if key.startswith("frac_"):
        return float(got) == want  # read as a double, the stored value exactly
    return want == got


def main():
    bank, csv_path, json_path, with_passwords = sys.argv[1], sys.argv[2], sys.argv[3], \
        sys.argv[4] == "1"
    data = open(bank, "rb").read()
    records = [expected(i // 121 + 1, data[i:i + 121], with_passwords)
               for i in range(0, len(data) - 120, 121)]
    problems = []
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    with open(json_path, encoding="utf-8") as f:
        objects = [json.loads(line) for line in f]
    if len(rows) != len(records) or len(objects) != len(records):
        problems.append("counts %d %d %d" % (len(records), len(rows), len(objects)))
    for want, row, obj in zip(records, rows, objects):
        if set(row) != set(want) or set(obj) != set(want):
            problems.append("keys of record %d: %s" % (want["record"], sorted(set(row) ^ set(want))))
        for key, value in want.items():
            as_csv = row.get(key)
            if isinstance(value, bool):
                as_csv = as_csv == "true"
            elif isinstance(value, int):
                as_csv = int(as_csv)
            if not same(key, value, as_csv):
                problems.append("csv record %d %s: %r, not %r" % (want["record"], key, as_csv, value))
            if not same(key, value, obj.get(key)):
                problems.append("json record %d %s: %r, not %r" % (want["record"], key, obj.get(key), value))
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


main()
