#!/usr/bin/env python3
"""A score server for the tests, on loopback only.

It speaks the game's form protocol over plain HTTP/1.0, decodes every
enciphered field with the same key as the game, keeps its rows in an SQLite
file and answers the six actions. Fault switches make it misbehave on
purpose: the text in DIR/fault (or --fault) is read at every request:

  delay:MS   answer normally after MS milliseconds
  404 500 503 redirect   answer with that status and no rows
  hang       read the request and never answer
  close      read the request and close without a byte
  garbage    answer with bytes that are no HTTP at all
  endless    a 200 header followed by a body without end
  reply:PATH a 200 reply whose body is the file's bytes
  raw:PATH   the file's bytes as the whole reply, status and header included
  only:ACTION:FAULT   FAULT for requests of that action, none for the others

After every request DIR/last_request.bin holds its bytes as received and
DIR/rows.txt the stored rows in plain text, one a line:
id|name|score|uuid|seed|playtime|tracking|difficulty|month
Decoding errors are written to DIR/errors.txt.
"""
import argparse
import os
import socket
import socketserver
import sqlite3
import sys
import threading
import time
import urllib.parse

SCRIPT = "/pes_scores/_hgh.php"
VERSION = "127"

args = None
KEY = b""
db_lock = threading.Lock()
stopping = threading.Event()


def rc4(data: bytes, key: bytes) -> bytes:
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    a = b = 0
    for byte in data:
        a = (a + 1) & 0xFF
        b = (b + s[a]) & 0xFF
        s[a], s[b] = s[b], s[a]
        out.append(byte ^ s[(s[a] + s[b]) & 0xFF])
    return bytes(out)


def decode_digits(text: str) -> bytes:
    """Undoes the digit encoding: three digits a character, then the sum of
    the codes in eight digits. Raises ValueError when it does not add up."""
    if len(text) < 8 or not text.isdigit() or (len(text) - 8) % 3 != 0:
        raise ValueError("not a digit-encoded text: %r" % text)
    body, total = text[:-8], int(text[-8:])
    codes = [int(body[i:i + 3]) for i in range(0, len(body), 3)]
    if sum(codes) != total or any(c > 255 for c in codes):
        raise ValueError("checksum of %r does not add up" % text)
    return bytes(codes)


def decode_field(text: str) -> str:
    return rc4(decode_digits(text), KEY).decode("latin-1")


def difficulty_of(tracking: str) -> str:
    if len(tracking) <= 2:
        return ""
    tail = tracking[-13:]
    first = tail.find("/")
    second = tail.find("/", first + 1) if first >= 0 else -1
    return tail[first + 1:second] if second >= 0 else ""


def connect():
    db = sqlite3.connect(os.path.join(args.dir, "scores.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY, name TEXT, score INTEGER, "
               "uuid TEXT, seed TEXT, playtime INTEGER, tracking TEXT, difficulty TEXT, month INTEGER)")
    return db


def dump_rows(db):
    lines = []
    for row in db.execute("SELECT id, name, score, uuid, seed, playtime, tracking, difficulty, month "
                          "FROM scores ORDER BY id"):
        lines.append("|".join(str(v) for v in row))
    with open(os.path.join(args.dir, "rows.txt.tmp"), "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + ("\n" if lines else ""))
    os.replace(os.path.join(args.dir, "rows.txt.tmp"), os.path.join(args.dir, "rows.txt"))


def note_error(text):
    with open(os.path.join(args.dir, "errors.txt"), "a", encoding="latin-1") as f:
        f.write(text + "\n")


def row_lines(rows):
    """Six lines a row; the first names the row by its player's id, as the
    board does, so that a game finds its player's own rows."""
    out = []
    for (uuid, name, score, seed, difficulty, playtime) in rows:
        out += [uuid, name, str(score), seed, difficulty, str(playtime)]
    return out


def answer(fields):
    """The body lines for one request's fields."""
    action = fields.get("action", "")
    if action != "8" and fields.get("v") != VERSION:
        raise ValueError("version %r" % fields.get("v"))
    with db_lock:
        db = connect()
        try:
            if action in ("1", "7"):
                first, count = int(fields["f"]), int(fields["l"])
                where = " WHERE month = %d" % args.month if action == "7" else ""
                rows = db.execute("SELECT uuid, name, score, seed, difficulty, playtime FROM scores" + where +
                                  " ORDER BY score DESC, id LIMIT ? OFFSET ?", (count, max(first, 0))).fetchall()
                return row_lines(rows)
            if action == "8":
                return [str(args.month)]
            if action == "5":
                return [str(db.execute("SELECT COUNT(*) FROM scores").fetchone()[0])]
            if action == "6":
                score = int(decode_field(fields["score"]))
                return [str(db.execute("SELECT COUNT(*) FROM scores WHERE score > ?", (score,)).fetchone()[0])]
            if action == "2":
                plain = {k: decode_field(fields[k]) for k in ("user", "score", "seed", "playtime", "avatar")}
                uuid = fields["uuid"]
                if not uuid.isalnum():
                    raise ValueError("uuid %r" % uuid)
                db.execute("INSERT INTO scores (name, score, uuid, seed, playtime, tracking, difficulty, month) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           (plain["user"], int(plain["score"]), uuid, plain["seed"], int(plain["playtime"]),
                            plain["avatar"], difficulty_of(plain["avatar"]), args.month))
                db.commit()
                return ["", "success"]
            raise ValueError("action %r" % action)
        finally:
            dump_rows(db)
            db.close()


def current_fault():
    path = os.path.join(args.dir, "fault")
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return args.fault


class Handler(socketserver.BaseRequestHandler):
    def read_request(self):
        data = b""
        self.request.settimeout(10)
        while b"\r\n\r\n" not in data:
            chunk = self.request.recv(4096)
            if not chunk:
                return data, None
            data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        while len(body) < length:
            chunk = self.request.recv(4096)
            if not chunk:
                break
            body += chunk
            data += chunk
        # With --linger-ms, anything sent after the counted body is waited
        # for, so that the capture shows it.
        if args.linger_ms > 0:
            self.request.settimeout(args.linger_ms / 1000.0)
            try:
                data += self.request.recv(4096)
            except (socket.timeout, OSError):
                pass
        return data, (head, body[:length])

    def send(self, status, lines):
        text = "\r\n".join(lines)
        body = text.encode("latin-1")
        self.request.sendall(("HTTP/1.0 %s\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n"
                              % (status, len(body))).encode("latin-1") + body)

    def handle(self):
        data, parsed = self.read_request()
        with open(os.path.join(args.dir, "last_request.bin"), "wb") as f:
            f.write(data)
        if parsed is None:
            return
        head, body = parsed
        fields = {}
        for pair in body.decode("latin-1").split("&"):
            if pair:
                name, _, value = pair.partition("=")
                fields[urllib.parse.unquote(name)] = urllib.parse.unquote(value)
        fault = current_fault()
        if fault.startswith("only:"):
            action, _, inner = fault[5:].partition(":")
            fault = inner if fields.get("action") == action else ""
        if fault.startswith("delay:"):
            time.sleep(int(fault[6:]) / 1000.0)
        elif fault == "hang":
            stopping.wait(120)
            return
        elif fault == "close":
            return
        elif fault == "garbage":
            self.request.sendall(b"\x00\x17garbage\xff\xfe no status here\n\n1\n2\n")
            return
        elif fault == "endless":
            try:
                self.request.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
                while not stopping.is_set():
                    self.request.sendall(b"1\nNAME\n100\nSEED\n50\n60\n" * 64)
            except OSError:
                pass
            return
        elif fault.startswith("raw:"):
            with open(fault[4:], "rb") as f:
                self.request.sendall(f.read())
            return
        elif fault.startswith("reply:"):
            with open(fault[6:], "rb") as f:
                body = f.read()
            self.request.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
            return
        elif fault in ("404", "500", "503", "redirect"):
            status = {"404": "404 Not Found", "500": "500 Internal Server Error",
                      "503": "503 Service Unavailable", "redirect": "302 Found"}[fault]
            self.send(status, ["1", "NOBODY", "5", "", "", "5"])
            return
        request_line = head.split(b"\r\n")[0].decode("latin-1")
        if request_line != "POST %s HTTP/1.0" % SCRIPT:
            note_error("request line %r" % request_line)
            self.send("404 Not Found", [])
            return
        try:
            lines = answer(fields)
        except (ValueError, KeyError) as error:
            note_error(str(error))
            self.send("200 OK", ["error"])
            return
        self.send("200 OK", lines)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--key-file", required=True, help="the score key, kept out of the command line")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--month", type=int, default=7)
    parser.add_argument("--fault", default="")
    parser.add_argument("--linger-ms", type=int, default=0)
    parser.add_argument("--rows", type=int, default=0,
                        help="start with this many rows: PLAYER<i>, score 100 i, seed SEED<i>, play time i")
    args = parser.parse_args()
    global KEY
    with open(args.key_file, "rb") as f:
        KEY = f.read()
    server = Server(("127.0.0.1", args.port), Handler)
    db = connect()
    for i in range(1, args.rows + 1):
        db.execute("INSERT INTO scores (name, score, uuid, seed, playtime, tracking, difficulty, month) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   ("PLAYER%d" % i, 100 * i, "ID%d" % i, "SEED%d" % i, i, "--", "50", args.month))
    db.commit()
    dump_rows(db)
    db.close()
    ready = os.path.join(args.dir, "port")
    with open(ready + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(ready + ".tmp", ready)
    try:
        server.serve_forever(poll_interval=0.05)
    except KeyboardInterrupt:
        pass
    stopping.set()
    return 0


if __name__ == "__main__":
    import signal
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    sys.exit(main())
