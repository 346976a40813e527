#!/usr/bin/env python3
"""Exits 0 when a schedule file holds exactly the four comeback reminders on the game's channel."""
import json
import sys

schedule = json.load(open(sys.argv[1]))["scheduled"]
delays = sorted(x["fireDelay"] for x in schedule
                if x["channel"] == "channel_zvs" and x["text"].startswith("Hey, come back!"))
if delays != [86400, 259200, 604800, 2592000]:
    print("comeback reminders:", delays)
    sys.exit(1)
