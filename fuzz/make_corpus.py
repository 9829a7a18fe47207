#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

    fuzz/make_corpus.py PATH/TO/kvxdata.dat

The message streams are what a peer sends in each phase, framed as fuzz_receive reads its
input; the player files are real profiles; the archives are made by the archiver given.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORD = "Fig3Otter9Mailbox!"
PHASES = ["lobby", "wager", "deck", "table", "end-of-set", "end-of-match"]
ROLES = ["host", "joiner"]


def frames(*messages):
    return b"".join(m.encode("cp1252") + b"\x87" for m in messages)


def receive_input(start, stream, seed=7, chunk=48, ticks=2):
    """fuzz_receive's input: the starting point, the seed, then chunks of the stream."""
    out = bytearray([start, seed])
    for at in range(0, len(stream), chunk):
        part = stream[at:at + chunk]
        out.append((len(part) - 1) | (ticks << 6))
        out += part
    return bytes(out)


STATS = "[Peer: 200 credits, 0 wins, 0 losses, 0 disconnects]"
# What a peer sends in each phase, per role of the game under test (the peer has the other role).
STREAMS = {
    ("lobby", "host"): [frames("[Name]Peer", "[Chat]" + STATS, "[Chat]Peer: hello there", "Dud"),
                        frames("[Name]Peer", "[Chat]" + STATS, "[Chat][Peer has continued to the wager screen.]")],
    ("lobby", "joiner"): [frames("[Name]Peer", "[Chat]" + STATS, "[Chat][Peer has continued to the wager screen.]",
                                 "[1p2p]1", "[Wage]25", "[Chat][Peer proposes a wager of 25.]")],
    ("wager", "host"): [frames("[Wage]20", "[Chat][Peer proposes a wager of 20.]"), frames("[Acc.]"),
                        frames("[Chat]Peer: /quit", "[Quit]")],
    ("wager", "joiner"): [frames("[Wage]40", "[Chat][Peer proposes a wager of 40.]", "[Acc.]"),
                          frames("[Wage]99999999999999999999")],
    ("deck", "host"): [frames("[Rset]", "[Play]", "[Chat][Peer is ready to play.]"),
                       frames("[Chat]Peer: nearly ready", "Dud", "[Quit]")],
    ("deck", "joiner"): [frames("[Rset]", "[Play]", "[Chat][Peer is ready to play.]")],
    ("table", "host"): [frames("[Chat]Peer: good luck", "[Turn]", "[Card]n7", "[Hand]p32", "[Turn]"),
                        frames("[Quit]")],
    ("table", "joiner"): [frames("[Card]n7", "[Hand]m21", "[Turn]"),
                          frames("[Card]n10", "[Stnd]", "[Turn]", "[Bust]1"),
                          frames("[Card]n9", "[Hand]g43", "[Turn]", "[Card]n4", "[Turn]")],
    ("end-of-set", "host"): [frames("[Rset]", "[Card]n3", "[Turn]"), frames("[Bust]0", "[Rset]")],
    ("end-of-set", "joiner"): [frames("[Rset]", "[Card]n3", "[Hand]p12", "[Turn]")],
    ("end-of-match", "host"): [frames("[Chat]" + STATS, "[Chat][Peer has continued to the wager screen.]",
                                      "[Rset]", "[Play]")],
    ("end-of-match", "joiner"): [frames("[Chat]" + STATS, "[Chat][Peer has continued to the wager screen.]",
                                        "[1p2p]0", "[Wage]10", "[Chat][Peer proposes a wager of 10.]",
                                        "[Rset]", "[Play]")],
}

PROFILES = {
    "new-player": ["New Player", "127.0.0.1", "200", "0", "0", "0"]
                  + ["p1", "p1", "p2", "p2", "p3", "p3", "p4", "p4", "p5", "p5"],
    "collection": ["Ann", "127.0.0.2", "1450", "12", "7", "1"]
                  + ["p6", "m3", "f2", "p1", "m1", "f5", "p4", "m6", "f1", "p2"]
                  + ["f3", "m2", "m2", "p1", "p5", "p6"],
    "empty-slot": ["Bob", "localhost", "0", "3", "9", "2"]
                  + ["p1", "0", "p2", "m2", "p3", "f3", "p4", "m4", "p5", "f5"] + ["m5"],
}


def profile_bytes(lines, ending=b"\r\n"):
    return b"".join(line.encode("cp1252") + ending for line in lines)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def archive(kvxdata, plain, password=PASSWORD):
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "player.tmp"), "wb") as out:
            out.write(plain)
        subprocess.run([kvxdata, "a", "-p" + password, "-df", "player.kvx", "player.tmp"], cwd=scratch, check=True)
        with open(os.path.join(scratch, "player.kvx"), "rb") as made:
            return made.read()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fuzz/make_corpus.py PATH/TO/kvxdata.dat")
    kvxdata = os.path.abspath(sys.argv[1])
    shutil.rmtree(os.path.join(HERE, "corpus"), ignore_errors=True)

    for (phase, role), streams in STREAMS.items():
        start = PHASES.index(phase) + 6 * ROLES.index(role)
        for i, stream in enumerate(streams):
            write("fuzz_receive", f"{phase}-{role}-{i + 1}", receive_input(start, stream))
    # One stream cut in single bytes with no tick between, and one in a single chunk.
    write("fuzz_receive", "table-joiner-bytewise",
          receive_input(9, frames("[Card]n2", "[Hand]h21", "[Turn]"), chunk=1, ticks=0))

    for name, lines in PROFILES.items():
        write("fuzz_player_file", name, profile_bytes(lines))
    write("fuzz_player_file", "line-feeds", profile_bytes(PROFILES["collection"], b"\n"))
    write("fuzz_player_file", "short", profile_bytes(PROFILES["new-player"][:9]))

    for name, lines in PROFILES.items():
        write("fuzz_archive_read", name, archive(kvxdata, profile_bytes(lines)))
    write("fuzz_archive_read", "other-password", archive(kvxdata, profile_bytes(PROFILES["new-player"]), "other"))


if __name__ == "__main__":
    main()
