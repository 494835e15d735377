#!/usr/bin/python3
"""Another CalDAV client, standing for a phone: Debian's python3-caldav against a collection.

caldav_client.py mkcal URL
caldav_client.py add URL UID YYYYMMDD SUMMARY      an all-day event
caldav_client.py set URL UID SUMMARY DESCRIPTION   changes an event's text
caldav_client.py list URL                          UID<TAB>SUMMARY<TAB>DESCRIPTION per event
caldav_client.py count URL UID                     how many resources hold the UID
caldav_client.py decorate URL UID                  adds an alarm, a dismissed mark and an
                                                   exception of its second week to a series
caldav_client.py show URL UID                      the event's data as the server holds it
"""
import base64
import datetime
import os
import sys

import caldav

USER = "user"
PASSWORD = os.environ.get("PHONE_PASSWORD", "phone")


def collection(url):
    client = caldav.DAVClient(url=url, username=USER, password=PASSWORD)
    # Sent with every request, as a phone does once it signed in: Radicale without sign-in
    # still wants a user name.
    pair = f"{USER}:{PASSWORD}".encode()
    client.headers["Authorization"] = "Basic " + base64.b64encode(pair).decode()
    return client, caldav.Calendar(client=client, url=url)


def main(argv):
    command, url = argv[1], argv[2]
    client, cal = collection(url)
    if command == "mkcal":
        r = client.request(url, "MKCALENDAR", "")
        return 0 if r.status in (200, 201) else 1
    if command == "add":
        uid, day, summary = argv[3], argv[4], argv[5]
        cal.save_event(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:{day}\r\n"
            f"SUMMARY:{summary}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        return 0
    if command == "set":
        uid, summary, description = argv[3], argv[4], argv[5]
        event = cal.event_by_uid(uid)
        vevent = event.vobject_instance.vevent
        vevent.summary.value = summary
        if hasattr(vevent, "description"):
            vevent.description.value = description
        else:
            vevent.add("description").value = description
        event.save()
        return 0
    if command == "list":
        for event in cal.events():
            v = event.vobject_instance.vevent
            desc = v.description.value if hasattr(v, "description") else ""
            print(f"{v.uid.value}\t{v.summary.value}\t{desc!r}")
        return 0
    if command == "decorate":
        event = cal.event_by_uid(argv[3])
        vevent = event.vobject_instance.vevent
        vevent.add("x-moz-lastack").value = "20260101T000000Z"
        alarm = vevent.add("valarm")
        alarm.add("action").value = "DISPLAY"
        alarm.add("trigger").value = datetime.timedelta(minutes=-15)
        alarm.add("description").value = "phone"
        vevent.add("exdate").value = [vevent.dtstart.value + datetime.timedelta(days=7)]
        event.save()
        return 0
    if command == "show":
        print(cal.event_by_uid(argv[3]).data)
        return 0
    if command == "count":
        n = sum(1 for e in cal.events() if e.vobject_instance.vevent.uid.value == argv[3])
        print(n)
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
