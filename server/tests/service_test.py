#!/usr/bin/env python3
"""The scores service end to end on loopback: a token, a replay made with its seed, verification
by the game, the table, the page and the replay; each refusal; garbage; killed workers, a restart
under load and a database that goes away.

  service_test.py sqlite|postgresql   (environment: SCORES_BIN, GAME_BIN, GAME_DATA; for
                                       postgresql also SCORES_PG_URL and PG_CLUSTER, the cluster
                                       script and its URL file, space-separated)
"""
import http.client
import json
import os
import random
import re
import shutil
import resource
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SCORES = os.environ["SCORES_BIN"]
GAME = os.environ["GAME_BIN"]
DATA = os.environ["GAME_DATA"]
BACKEND = sys.argv[1] if len(sys.argv) > 1 else "sqlite"
# The longest any single wait may take on a loaded machine; every wait ends on its event first.
DEADLINE = 300
# Sanitizer builds reserve terabytes of address space: no memory limit for them.
MEMORY = os.environ.get("SCORES_MEMORY_MB", "1024")
KEY = "k" * 24
SCRATCH = tempfile.mkdtemp(prefix="scores-test-")
serial = 0


def fresh_database():
    global serial
    serial += 1
    if BACKEND == "sqlite":
        return "sqlite:" + os.path.join(SCRATCH, "scores%d.db" % serial)
    base = os.environ["SCORES_PG_URL"]
    name = "service_%d_%d" % (os.getpid(), serial)
    subprocess.run(["psql", "-q", base, "-c", "CREATE DATABASE " + name], check=True)
    return base.replace("/postgres?", "/%s?" % name)


def psql(url, sql):
    return subprocess.run(["psql", "-qtA", url, "-c", sql], check=True, capture_output=True,
                          text=True).stdout.strip()


def game_verify(replay_text):
    """What the game itself says of a replay: its games and summary."""
    path = os.path.join(SCRATCH, "direct.replay")
    with open(path, "w") as f:
        f.write(replay_text)
    out = subprocess.run([GAME, "--verify", path], cwd=os.path.dirname(DATA.rstrip("/")),
                         capture_output=True, text=True, check=True).stdout
    lines = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    return [g for g in lines if "game" in g], lines[-1]


def make_replay(seed, rules="1", keys="1 X\n6000 Z\n", fields=""):
    return "ZORBATHEX-REPLAY 2\nseed %s\nrules %s\n%s%s" % (seed, rules, fields, keys)


class Service:
    """One zorbathex-scores serve process on a free loopback port, its log in a file."""

    def __init__(self, db, *args, game=True, user=None):
        self.db = db
        self.args = list(args)
        self.game = game
        self.user = user
        self.log_path = os.path.join(SCRATCH, "service%d.log" % random.getrandbits(32))
        self.start()

    def start(self):
        command = [SCORES, "serve", "--db", self.db, "--listen", "127.0.0.1:0",
                   "--memory-mb", MEMORY, "--threads", "4"] + self.args
        if self.game:
            command += ["--game", GAME, "--data", DATA]
        self.log = open(self.log_path, "a")
        self.proc = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                     user=self.user)
        started = self.wait_for(r"listening on 127\.0\.0\.1:(\d+)", start=self.log_size())
        self.port = int(started.group(1))

    def log_size(self):
        return getattr(self, "_mark", 0)

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def wait_for(self, pattern, start=0):
        """The first match of pattern in the log after offset start; fails if the service ends
        or the deadline passes first."""
        ends = time.monotonic() + DEADLINE
        while time.monotonic() < ends:
            text = self.text()
            match = re.compile(pattern).search(text, start)
            if match:
                self._mark = len(text)
                return match
            if self.proc.poll() is not None:
                raise AssertionError("the service ended:\n" + text[-3000:])
            time.sleep(0.05)
        raise AssertionError("no '%s' in the log:\n%s" % (pattern, self.text()[-3000:]))

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        try:
            data = json.dumps(body) if isinstance(body, dict) else body
            connection.request(method, path, body=data, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def json(self, method, path, body=None):
        status, data = self.request(method, path, body)
        return status, json.loads(data)

    def session(self):
        status, answer = self.json("POST", "/v1/sessions")
        assert status == 201, (status, answer)
        return answer

    def submit(self, name="Ada", key=KEY, replay=None, token=None, **replay_args):
        session = self.session()
        body = {"token": token or session["token"], "name": name, "key": key,
                "replay": replay if replay is not None else make_replay(session["seed"],
                                                                         **replay_args)}
        status, answer = self.json("POST", "/v1/runs", body)
        return status, answer, body

    def finished(self, run_id):
        """The run's view once it is verified or rejected: waits for the worker's log line."""
        status, view = self.json("GET", "/v1/runs/%s" % run_id)
        if view["status"] == "queued":
            self.wait_for(r"(verified|rejected) run %s\b" % run_id)
            status, view = self.json("GET", "/v1/runs/%s" % run_id)
        assert status == 200, (status, view)
        return view

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(timeout=DEADLINE)
        self.log.close()
        return self.proc.returncode


class Verification(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = fresh_database()
        cls.service = Service(cls.db, "--no-time-check", "--workers", "2",
                              "--address-burst", "100000", "--address-rate", "100000",
                              "--key-burst", "100000", "--key-rate", "100000")

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def test_a_run_is_verified_by_the_game_and_shown(self):
        service = self.service
        # The replay claims a game it never played: nothing trusts that line.
        status, answer, body = service.submit(
            name="Ada<b>&", fields="name Ada\ngame 1 999999 99 100 power\n")
        self.assertEqual(status, 202, answer)
        view = service.finished(answer["id"])
        games, summary = game_verify(body["replay"])
        self.assertEqual(view["status"], "verified", view)
        self.assertIsNone(view["reason"])
        self.assertGreaterEqual(len(games), 1, "the replay's ship is destroyed at least once")
        self.assertEqual(view["games"], [{k: g[k] for k in ("score", "level", "frame", "ship")}
                                         for g in games])
        self.assertNotIn(999999, [g["score"] for g in view["games"]])
        self.assertEqual(summary["games"], len(games))
        best = max(g["score"] for g in games)

        status, table = service.json("GET", "/v1/scores?limit=100")
        self.assertEqual(status, 200)
        mine = [row for row in table["scores"] if row["run"] == answer["id"]]
        self.assertEqual(len(mine), 1, table)
        self.assertEqual(mine[0]["name"], "Ada<b>&")
        self.assertEqual(mine[0]["score"], best)
        self.assertEqual(mine[0]["rank"], view["rank"])
        self.assertRegex(mine[0]["date"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

        status, page = service.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn(b"Ada&lt;b&gt;&amp;", page)
        self.assertNotIn(b"Ada<b>", page)
        self.assertIn(("/v1/runs/%s/replay" % answer["id"]).encode(), page)

        # The replay downloads as sent and plays to the same games.
        status, replay = service.request("GET", "/v1/runs/%s/replay" % answer["id"])
        self.assertEqual(status, 200)
        self.assertEqual(replay.decode(), body["replay"])
        self.assertEqual(game_verify(replay.decode())[0], games)

    def test_each_fault_of_a_run_is_refused_with_its_reason(self):
        service = self.service
        used = service.session()
        status, _, _ = service.submit(token=used["token"],
                                      replay=make_replay(used["seed"], keys="1 -\n"))
        self.assertEqual(status, 202)
        # Each case: the reason, and the body's fields given a fresh session.
        cases = [
            ("unknown token", lambda s: {"token": "0" * 32, "replay": make_replay(s["seed"])}),
            ("token already used", lambda s: {"token": used["token"],
                                              "replay": make_replay(used["seed"], keys="1 -\n")}),
            ("is not the token's seed",
             lambda s: {"replay": make_replay((int(s["seed"]) + 1) % 2**64)}),
            ("rules version 99 is not served",
             lambda s: {"replay": make_replay(s["seed"], rules="99")}),
            ("names no rules version",
             lambda s: {"replay": "ZORBATHEX-REPLAY 1\nseed %s\n1 -\n" % s["seed"]}),
            ("malformed replay: line 1", lambda s: {"replay": "hello\n"}),
            # Past the service's quick read, the game itself finds the fault.
            ("malformed replay: ", lambda s: {"replay": make_replay(s["seed"], keys="1 X,X\n")}),
            ("malformed replay: ", lambda s: {"replay": make_replay(s["seed"], keys="1 Q\n")}),
        ]
        for reason, fields in cases:
            session = service.session()
            body = {"token": session["token"], "name": "Bo", "key": KEY}
            body.update(fields(session))
            with self.subTest(reason=reason, replay=body["replay"]):
                status, answer = service.json("POST", "/v1/runs", body)
                self.assertEqual(status, 202, answer)
                view = service.finished(answer["id"])
                self.assertEqual(view["status"], "rejected", view)
                self.assertIn(reason, view["reason"])
                self.assertEqual(view["games"], [])
                self.assertIsNone(view["rank"])

    def test_a_name_stays_with_its_first_key(self):
        status, answer, _ = self.service.submit(name="Cy", key="a" * 20, keys="1 -\n")
        self.assertEqual(status, 202, answer)
        status, answer, _ = self.service.submit(name="Cy", key="b" * 20, keys="1 -\n")
        self.assertEqual(status, 409, answer)
        self.assertIn("another key", answer["error"])

    def test_bad_requests_get_clear_errors(self):
        service = self.service
        token = service.session()["token"]
        good = {"token": token, "name": "Di", "key": KEY, "replay": "x"}
        cases = [
            (400, "POST", "/v1/runs", "not json"),
            (400, "POST", "/v1/runs", "[1, 2]"),
            (400, "POST", "/v1/runs", dict(good, name=7)),
            (400, "POST", "/v1/runs", {k: v for k, v in good.items() if k != "replay"}),
            (400, "POST", "/v1/runs", dict(good, name="")),
            (400, "POST", "/v1/runs", dict(good, name="x" * 17)),
            (400, "POST", "/v1/runs", dict(good, name="tab\there")),
            (400, "POST", "/v1/runs", dict(good, name=" Di")),
            (400, "POST", "/v1/runs", dict(good, key="short")),
            (400, "GET", "/v1/scores?limit=0", None),
            (400, "GET", "/v1/scores?limit=101", None),
            (400, "GET", "/v1/scores?offset=-1", None),
            (404, "GET", "/v1/runs/999999999", None),
            (404, "GET", "/v1/runs/abc", None),
            (404, "GET", "/v1/runs/999999999/replay", None),
            (404, "GET", "/nothing", None),
            (404, "GET", "/web/index.html", None),
            (405, "GET", "/v1/runs", None),
            (405, "DELETE", "/v1/runs/1", None),
            (405, "POST", "/v1/scores", "{}"),
        ]
        for expected, method, path, body in cases:
            with self.subTest(method=method, path=path, body=body):
                status, data = service.request(method, path, body)
                self.assertEqual(status, expected, data)
                self.assertIn("error", json.loads(data))
        self.assertEqual(service.json("GET", "/v1/runs/999999999")[1],
                         {"error": "no such run"})

    def test_bodies_over_256_kib_are_refused_before_they_are_read(self):
        # Only the header is sent: the answer comes without the body.
        with socket.create_connection(("127.0.0.1", self.service.port), timeout=60) as s:
            s.sendall(b"POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 307200\r\n\r\n")
            answer = s.recv(4096)
        self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer)
        # Chunked, the size shows only as it is read: refused once it passes the limit.
        with socket.create_connection(("127.0.0.1", self.service.port), timeout=60) as s:
            s.sendall(b"POST /v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
            chunk = b"%x\r\n%s\r\n" % (100 * 1024, b"x" * (100 * 1024))
            try:
                for _ in range(3):
                    s.sendall(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            answer = s.recv(4096)
        self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer)
        with socket.create_connection(("127.0.0.1", self.service.port), timeout=60) as s:
            s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + b"a" * 9000 + b"\r\n\r\n")
            answer = s.recv(4096)
        self.assertTrue(answer.startswith(b"HTTP/1.1 431 "), answer)

    def test_ten_thousand_garbage_bodies(self):
        service = self.service
        rng = random.Random(23)
        session = service.session()
        valid = json.dumps({"token": session["token"], "name": "Fuzz", "key": KEY,
                            "replay": make_replay(session["seed"], keys="1 -\n")}).encode()
        values = [None, True, 0, -1, 2**70, 1.5, "", "x" * 300, [], {}, [[[]]], "\u0000",
                  "\ud7ff", "<script>"]

        def garbage():
            kind = rng.randrange(5)
            if kind == 0:
                return bytes(rng.getrandbits(8) for _ in range(rng.randrange(200)))
            if kind == 1:
                data = bytearray(valid)
                for _ in range(rng.randrange(1, 8)):
                    data[rng.randrange(len(data))] = rng.getrandbits(8)
                return bytes(data)
            if kind == 2:
                return valid[:rng.randrange(len(valid))]
            if kind == 3:
                body = json.loads(valid)
                body[rng.choice(list(body) + ["extra"])] = rng.choice(values)
                return json.dumps(body).encode()
            return b"[" * rng.randrange(1, 5000)

        statuses = {}
        connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=60)
        for _ in range(10000):
            try:
                connection.request("POST", "/v1/runs", body=garbage())
                response = connection.getresponse()
                response.read()
            except (http.client.HTTPException, ConnectionError):
                connection.close()
                connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=60)
                continue
            statuses[response.status] = statuses.get(response.status, 0) + 1
            if response.getheader("Connection", "").lower() == "close":
                connection.close()
                connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=60)
        connection.close()
        self.assertLessEqual(set(statuses), {202, 400, 409}, statuses)
        self.assertGreater(statuses.get(400, 0), 5000, statuses)
        # Not HTTP at all, then still serving.
        for _ in range(50):
            with socket.create_connection(("127.0.0.1", service.port), timeout=60) as s:
                s.sendall(bytes(rng.getrandbits(8) for _ in range(rng.randrange(1, 500))) +
                          b"\r\n\r\n")
                s.recv(4096)
        self.assertEqual(service.request("GET", "/v1/scores")[0], 200)
        self.assertIsNone(service.proc.poll())


class Limits(unittest.TestCase):
    """A service that checks the runs' time against the token's and limits request rates."""

    @classmethod
    def setUpClass(cls):
        cls.service = Service(fresh_database(), "--rules", "1", "--header-seconds", "1",
                              "--body-seconds", "1", "--address-burst", "40",
                              "--address-rate", "0.01", "--key-burst", "2", "--key-rate", "0.01",
                              game=False)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def test_slow_clients_are_cut_off(self):
        # Half a header, then half a body: each connection is closed by the service, the
        # second without an answer.
        for sent in [b"GET / HTTP/1.1\r\nHost:", b"POST /v1/runs HTTP/1.1\r\nHost: x\r\n"
                                                  b"Content-Length: 100\r\n\r\n{"]:
            with socket.create_connection(("127.0.0.1", self.service.port), timeout=60) as s:
                s.sendall(sent)
                self.assertEqual(s.recv(4096), b"", sent)

    def test_limits(self):
        service = self.service
        # 36 000 Frames are ten minutes of play: not possible a moment after the token's issue.
        status, answer, _ = service.submit(name="Fast", keys="36000 Z\n")
        self.assertEqual(status, 202, answer)
        view = service.json("GET", "/v1/runs/%s" % answer["id"])[1]
        self.assertEqual(view["status"], "rejected")
        self.assertRegex(view["reason"], r"the run's 36000 Frames need 600\.0 s of play, but its "
                                         r"token was issued \d+\.\d s before the upload")
        # A short run passes the check and waits for a worker.
        status, answer, _ = service.submit(name="Slow", key="s" * 20, keys="60 Z\n")
        self.assertEqual(service.json("GET", "/v1/runs/%s" % answer["id"])[1]["status"], "queued")
        # The key's burst of 2 is spent: a third run of that key is refused.
        status, answer, _ = service.submit(name="Slow", key="s" * 20, keys="60 Z\n")
        self.assertEqual(status, 202)
        status, answer, _ = service.submit(name="Slow", key="s" * 20, keys="60 Z\n")
        self.assertEqual(status, 429, answer)
        # And the address's burst runs out.
        statuses = [service.request("GET", "/v1/scores")[0] for _ in range(40)]
        self.assertIn(429, statuses)
        self.assertEqual(statuses[-1], 429)


class WebFiles(unittest.TestCase):
    """The web build's folder served under /web/: gzip copies, revalidation, nothing outside."""

    def test_web_files(self):
        import gzip
        web = os.path.join(SCRATCH, "web")
        os.makedirs(web)
        page = b"<!DOCTYPE html><title>game</title>" * 20
        for name, data in [("index.html", page), ("index.html.gz", gzip.compress(page)),
                           ("zorbathex.wasm", b"\0asm"), (".hidden", b"x")]:
            with open(os.path.join(web, name), "wb") as f:
                f.write(data)
        os.symlink("/etc/passwd", os.path.join(web, "out"))
        service = Service(fresh_database(), "--rules", "1", "--web", web, game=False)
        try:
            connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=60)

            def get(path, headers=None):
                connection.request("GET", path, headers=headers or {})
                response = connection.getresponse()
                return response, response.read()

            response, body = get("/web/index.html")
            self.assertEqual((response.status, body), (200, page))
            self.assertEqual(response.getheader("Content-Type"), "text/html; charset=utf-8")
            self.assertEqual(response.getheader("Cache-Control"), "no-cache")
            self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
            self.assertIsNone(response.getheader("Content-Encoding"))
            plain_tag = response.getheader("ETag")
            response, body = get("/web/", {"Accept-Encoding": "br, gzip"})
            self.assertEqual(response.getheader("Content-Encoding"), "gzip")
            self.assertEqual(gzip.decompress(body), page)
            self.assertNotEqual(response.getheader("ETag"), plain_tag)
            response, body = get("/web/index.html", {"If-None-Match": plain_tag})
            self.assertEqual((response.status, body), (304, b""))
            response, body = get("/web/zorbathex.wasm", {"Accept-Encoding": "gzip"})
            self.assertEqual(response.getheader("Content-Type"), "application/wasm")
            self.assertIsNone(response.getheader("Content-Encoding"), "no .gz beside it")
            for path in ["/web/.hidden", "/web/out", "/web/../web/index.html",
                         "/web/%2e%2e/etc/passwd", "/web/missing.js", "/web/index.html/x"]:
                with self.subTest(path=path):
                    self.assertEqual(get(path)[0].status, 404)
            connection.close()
        finally:
            service.stop()


class Faults(unittest.TestCase):
    def test_cpu_limit_rejects_a_run_that_runs_too_long(self):
        service = Service(fresh_database(), "--no-time-check", "--workers", "1",
                          "--cpu-seconds", "1")
        try:
            # Under the service's longest run, so only the game's CPU time stops it.
            status, answer, _ = service.submit(keys="2000000 -\n")
            self.assertEqual(status, 202, answer)
            view = service.finished(answer["id"])
            self.assertEqual(view["status"], "rejected")
            self.assertIn("over 1 s of CPU", view["reason"])
        finally:
            service.stop()

    def test_a_worker_killed_mid_run_leaves_it_to_another(self):
        service = Service(fresh_database(), "--no-time-check", "--workers", "2",
                          "--claim-seconds", "2", "--cpu-seconds", "300", "--wall-seconds", "900")
        try:
            # Seconds on the title first, so the kill surely lands during the game's run; then
            # a game.
            status, answer, body = service.submit(keys="%d -\n1 X\n3000 Z\n" % LONG_FRAMES)
            self.assertEqual(status, 202, answer)
            claimed = service.wait_for(r"worker (\d+) claimed run %s \(attempt 1\)" % answer["id"])
            os.kill(int(claimed.group(1)), signal.SIGKILL)
            view = service.finished(answer["id"])
            self.assertEqual(view["status"], "verified", view)
            log = service.text()
            verified = re.findall(r"worker (\d+) verified run %s:" % answer["id"], log)
            self.assertEqual(len(verified), 1, log)
            self.assertNotEqual(verified[0], claimed.group(1))
            self.assertEqual(view["games"], [{k: g[k] for k in ("score", "level", "frame", "ship")}
                                             for g in game_verify(body["replay"])[0]])
        finally:
            service.stop()

    def test_a_restart_under_load_loses_no_accepted_run(self):
        db = fresh_database()
        service = Service(db, "--no-time-check", "--workers", "2", "--address-burst", "100000",
                          "--address-rate", "100000", "--key-burst", "100000",
                          "--key-rate", "100000")
        total, restart_at = 80, 30
        accepted = []
        grown = threading.Condition()

        def client(number):
            key = "%020d" % number
            while len(accepted) < total:
                try:
                    status, answer, _ = service.submit(name="L%d" % number, key=key,
                                                       keys="1 X\n200 Z\n")
                except (ConnectionError, OSError, json.JSONDecodeError):
                    time.sleep(0.01)  # the service is restarting: try again
                    continue
                if status == 202:
                    with grown:
                        accepted.append(answer["id"])
                        grown.notify_all()

        def wait_until(count):
            with grown:
                self.assertTrue(grown.wait_for(lambda: len(accepted) >= count, DEADLINE))

        clients = [threading.Thread(target=client, args=(n,)) for n in range(4)]
        try:
            for thread in clients:
                thread.start()
            wait_until(restart_at)
            # The clients go on sending while the service stops and starts again.
            self.assertEqual(service.stop(), 0)
            mark = len(accepted)
            service.start()
            wait_until(total)
            for thread in clients:
                thread.join()
            self.assertLess(mark, total, "runs were accepted after the restart too")
            for run_id in accepted:
                view = service.finished(run_id)
                self.assertEqual(view["status"], "verified", (run_id, view))
            # Nothing accepted twice either.
            self.assertEqual(len(set(accepted)), len(accepted))
        finally:
            with grown:
                accepted.extend([None] * total)  # ends the clients' loops whatever happened
            for thread in clients:
                thread.join()
            service.stop()

    @unittest.skipUnless(BACKEND == "postgresql", "a PostgreSQL server that goes away")
    def test_a_database_away_answers_503_and_writes_nothing(self):
        db = fresh_database()
        service = Service(db, "--no-time-check", "--workers", "1")
        script, url_file = os.environ["PG_CLUSTER"].split(" ")
        try:
            token = service.session()
            counts = psql(db, "SELECT (SELECT count(*) FROM runs), (SELECT count(*) FROM tokens)")
            subprocess.run([script, "stop", url_file], check=True)
            try:
                body = {"token": token["token"], "name": "Eve", "key": KEY,
                        "replay": make_replay(token["seed"], keys="1 -\n")}
                for method, path, data in [("POST", "/v1/sessions", None),
                                           ("POST", "/v1/runs", body),
                                           ("GET", "/v1/scores", None), ("GET", "/", None)]:
                    status, answer = service.request(method, path, data)
                    self.assertEqual(status, 503, (path, answer))
                    self.assertEqual(json.loads(answer)["error"],
                                     "the database is unavailable; try again later")
            finally:
                subprocess.run([script, "start", url_file], check=True)
            self.assertEqual(psql(db, "SELECT (SELECT count(*) FROM runs), "
                                      "(SELECT count(*) FROM tokens)"), counts)
            # The same token still works: the failed upload used nothing up.
            status, answer = service.json("POST", "/v1/runs", body)
            self.assertEqual(status, 202, answer)
            self.assertEqual(service.finished(answer["id"])["status"], "verified")
        finally:
            service.stop()


@unittest.skipUnless(BACKEND == "sqlite", "the SQLite file itself")
class SqliteFileAway(unittest.TestCase):
    """The table's file locked by another process, removed, renamed, read-only or on a full disk:
    503 with the reason in the log, the service up throughout, every accepted run kept, and
    service as usual once the file is back."""

    UNAVAILABLE = "the database is unavailable; try again later"
    OPEN = ("--rules", "1", "--no-time-check", "--address-burst", "100000", "--address-rate",
            "100000", "--key-burst", "100000", "--key-rate", "100000")

    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=SCRATCH)
        self.path = os.path.join(self.folder, "scores.db")

    def start(self, user=None):
        return Service("sqlite:" + self.path, *self.OPEN, game=False, user=user)

    def assert_away(self, service, reason, calls):
        """Each call answers 503, the log gives the reason, and the service still runs."""
        mark = len(service.text())
        for method, path, body in calls:
            with self.subTest(method=method, path=path):
                status, answer = service.request(method, path, body)
                self.assertEqual((status, json.loads(answer)["error"]),
                                 (503, self.UNAVAILABLE), path)
        self.assertRegex(service.text()[mark:], r"database unavailable: sqlite: .*" + reason)
        self.assertIsNone(service.proc.poll())

    def assert_kept(self, service, runs):
        """Every accepted run is there, with the replay it was sent with."""
        for run_id, replay in runs:
            status, answer = service.request("GET", "/v1/runs/%s/replay" % run_id)
            self.assertEqual((status, answer.decode()), (200, replay), run_id)

    def test_locked_by_another_process(self):
        service = self.start()
        try:
            session = service.session()
            body = {"token": session["token"], "name": "Lock", "key": KEY,
                    "replay": make_replay(session["seed"], keys="1 -\n")}
            holder = sqlite3.connect(self.path, isolation_level=None, timeout=0)
            holder.execute("BEGIN IMMEDIATE")
            try:
                # Writers wait for the lock a while, then give up; readers go on.
                self.assert_away(service, "database is locked",
                                 [("POST", "/v1/runs", body), ("POST", "/v1/sessions", None)])
                self.assertEqual(service.request("GET", "/v1/scores")[0], 200)
            finally:
                holder.rollback()
                holder.close()
            # The refused upload used nothing up: the same token is accepted now.
            status, answer = service.json("POST", "/v1/runs", body)
            self.assertEqual(status, 202, answer)
            self.assert_kept(service, [(answer["id"], body["replay"])])
        finally:
            service.stop()

    def test_renamed_away_and_back_then_removed(self):
        service = self.start()
        reads = [("GET", "/v1/scores", None), ("GET", "/", None)]
        writes = [("POST", "/v1/sessions", None)]
        try:
            status, answer, body = service.submit(name="Kept", keys="1 -\n")
            self.assertEqual(status, 202, answer)
            kept = [(answer["id"], body["replay"])]
            os.rename(self.path, self.path + ".moved")
            self.assert_away(service, "was removed or replaced", writes)
            self.assert_away(service, "is missing", reads)
            os.rename(self.path + ".moved", self.path)
            self.assert_kept(service, kept)
            status, answer, body = service.submit(name="Kept", keys="1 -\n")
            self.assertEqual(status, 202, answer)
            kept.append((answer["id"], body["replay"]))

            os.remove(self.path)
            self.assert_away(service, "was removed or replaced", reads)
            self.assert_away(service, "is missing", writes + reads)
            self.assertFalse(os.path.exists(self.path), "an empty table made in its place")
        finally:
            service.stop()

    def test_read_only_file(self):
        # The owner of a read-only file may not write it, but root may: the service runs as
        # nobody then.
        user = None
        if os.geteuid() == 0:
            user = "nobody"
            os.chmod(SCRATCH, 0o755)
            shutil.chown(self.folder, user)
        service = self.start(user)
        try:
            status, answer, body = service.submit(name="Read", keys="1 -\n")
            self.assertEqual(status, 202, answer)
            kept = [(answer["id"], body["replay"])]
            # Found read-only while running: the file went away and came back so.
            os.rename(self.path, self.path + ".moved")
            self.assert_away(service, "was removed or replaced", [("GET", "/v1/scores", None)])
            os.chmod(self.path + ".moved", 0o444)
            os.rename(self.path + ".moved", self.path)
            self.assert_away(service, "is read-only",
                             [("GET", "/v1/scores", None), ("POST", "/v1/sessions", None)])
            # Writable again: served without a restart.
            os.chmod(self.path, 0o644)
            status, answer, body = service.submit(name="Read", keys="1 -\n")
            self.assertEqual(status, 202, answer)
            kept.append((answer["id"], body["replay"]))
            self.assert_kept(service, kept)
        finally:
            service.stop()
        # Read-only at the start: a one-line reason, and no start.
        os.chmod(self.path, 0o444)
        started = subprocess.run([SCORES, "serve", "--db", "sqlite:" + self.path, "--listen",
                                  "127.0.0.1:0", "--rules", "1"], capture_output=True, text=True,
                                 user=user, timeout=DEADLINE)
        self.assertEqual(started.returncode, 1)
        self.assertEqual(started.stderr,
                         "zorbathex-scores: sqlite: %s is read-only\n" % self.path)

    def test_full_disk_loses_no_accepted_run(self):
        # The service's file size limit stands for the disk: its log may grow 512 KiB more.
        service = self.start()
        try:
            with sqlite3.connect(self.path) as connection:
                connection.execute("PRAGMA wal_checkpoint(TRUNCATE)")
            limit = os.path.getsize(self.path) + 512 * 1024
            resource.prlimit(service.proc.pid, resource.RLIMIT_FSIZE,
                             (limit, resource.RLIM_INFINITY))
            kept, refused = [], None
            for number in range(40):
                session = service.request("POST", "/v1/sessions")
                if session[0] != 201:
                    refused = session
                    break
                seed = json.loads(session[1])["seed"]
                replay = make_replay(seed, keys="1 -\n" * 25000)  # 100 KB
                status, answer = service.request("POST", "/v1/runs", {
                    "token": json.loads(session[1])["token"], "name": "Full%d" % number,
                    "key": KEY, "replay": replay})
                if status != 202:
                    refused = status, answer
                    break
                kept.append((json.loads(answer)["id"], replay))
            self.assertIsNotNone(refused, "the limit was never reached")
            self.assertEqual((refused[0], json.loads(refused[1])["error"]),
                             (503, self.UNAVAILABLE))
            self.assertGreater(len(kept), 0)
            self.assertRegex(service.text(), r"database unavailable: sqlite: .*(disk|I/O)")
            self.assertEqual(service.request("GET", "/v1/scores")[0], 200)
            self.assert_kept(service, kept)
            # Room again: the next run is taken, and a restart finds every accepted one.
            resource.prlimit(service.proc.pid, resource.RLIMIT_FSIZE,
                             (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
            status, answer, body = service.submit(name="Room", keys="1 -\n")
            self.assertEqual(status, 202, answer)
            kept.append((answer["id"], body["replay"]))
            self.assertEqual(service.stop(), 0)
            service.start()
            self.assert_kept(service, kept)
        finally:
            service.stop()


def frames_for(seconds):
    """Idle Frames that take the game about this long to verify, measured here."""
    sample = 20000
    started = time.monotonic()
    game_verify("ZORBATHEX-REPLAY 1\nseed 1\n%d -\n" % sample)
    spent = max(time.monotonic() - started, 0.001)
    return int(sample * seconds / spent)


if __name__ == "__main__":
    LONG_FRAMES = frames_for(3)
    try:
        unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[2:])
    finally:
        shutil.rmtree(SCRATCH, ignore_errors=True)
