"""A game driven over the headless driver's standard input, for the script
generators: commands are sent one at a time and recorded for the script."""

import json
import subprocess


class Driven:
    def __init__(self, binary, save):
        self.p = subprocess.Popen(
            [binary, "--headless", "--script", "-", "--save-dir", save, "--seed", "7"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.lines = []

    def send(self, cmd, record=True):
        if record:
            self.lines.append(cmd)
        self.p.stdin.write(cmd + "\n")
        self.p.stdin.flush()

    def dump(self):
        self.send("dump", record=False)
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("the game ended early")
            if line.startswith("error") or line.startswith("expect failed"):
                raise SystemExit(line)
            if line.startswith("dump "):
                return json.loads(line[5:])
