#!/usr/bin/env python3
"""Load on the scores service, loopback only: 1 000 submissions from 32 concurrent clients
against 2 workers, then GET /v1/scores over a table of 10^6 names. Prints one table row of
figures for the backend given.

  scores_load.py SCORES_BIN GAME_BIN DATA_DIR sqlite|postgresql [PG_URL]
"""
import http.client
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

scores, game, data, backend = sys.argv[1:5]
runs = int(os.environ.get("SCORES_BENCH_RUNS", "1000"))
clients = 32
rows = int(os.environ.get("SCORES_BENCH_ROWS", "1000000"))
# A game of about 50 s: the ship fires until it is destroyed.
keys = "1 X\n3000 Z\n"
work = tempfile.mkdtemp(prefix="scores-bench-")
if backend == "sqlite":
    db = "sqlite:" + os.path.join(work, "bench.db")
else:
    base = sys.argv[5]
    name = "bench_%d" % os.getpid()
    subprocess.run(["psql", "-q", base, "-c", "CREATE DATABASE " + name], check=True)
    db = base.replace("/postgres?", "/%s?" % name)


def sql(statement):
    if backend == "sqlite":
        with sqlite3.connect(db[len("sqlite:"):], timeout=60) as connection:
            return connection.execute(statement).fetchall()
    out = subprocess.run(["psql", "-qtA", "-F", ",", db, "-c", statement], check=True,
                         capture_output=True, text=True).stdout
    return [tuple(line.split(",")) for line in out.splitlines() if line]


log = open(os.path.join(work, "service.log"), "w")
service = subprocess.Popen(
    [scores, "serve", "--db", db, "--listen", "127.0.0.1:0", "--game", game, "--data", data,
     "--workers", "2", "--no-time-check", "--threads", "8", "--address-burst", "1e9",
     "--address-rate", "1e9", "--key-burst", "1e9", "--key-rate", "1e9"],
    stdout=log, stderr=subprocess.STDOUT)
port = None
for _ in range(6000):
    match = re.search(r"listening on 127\.0\.0\.1:(\d+)", open(log.name).read())
    if match:
        port = int(match.group(1))
        break
    time.sleep(0.05)
assert port, open(log.name).read()


def call(connection, method, path, body=None):
    connection.request(method, path, body=json.dumps(body) if body else None)
    response = connection.getresponse()
    return response.status, json.loads(response.read())


submitted = []
lock = threading.Lock()


def client(number, count):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    for i in range(count):
        _, session = call(connection, "POST", "/v1/sessions")
        replay = "ZORBATHEX-REPLAY 2\nseed %s\nrules 1\n%s" % (session["seed"], keys)
        status, answer = call(connection, "POST", "/v1/runs",
                              {"token": session["token"], "name": "c%d-%d" % (number, i),
                               "key": "key-of-client-%04d" % number, "replay": replay})
        assert status == 202, answer
        with lock:
            submitted.append(answer["id"])


started = time.monotonic()
threads = [threading.Thread(target=client, args=(n, runs // clients + (n < runs % clients)))
           for n in range(clients)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
upload_seconds = time.monotonic() - started
# Every run verified: the last worker line names the last of them.
while int(sql("SELECT count(*) FROM runs WHERE status = 'queued'")[0][0]) > 0:
    time.sleep(0.2)
all_seconds = time.monotonic() - started
waits = sorted(int(r[0]) for r in sql("SELECT finished_ms - uploaded_ms FROM runs"))
verified = int(sql("SELECT count(*) FROM runs WHERE status = 'verified'")[0][0])

# 10^6 names on the table, written straight into the database.
fill = ("INSERT INTO best (name, score, level, frame, ship, date_ms, run) "
        "SELECT 'name' || n, (CAST(n AS BIGINT) * 7919) %% 1000003, 1 + n %% 30, 1000, 'speed', n, n FROM %s")
if backend == "sqlite":
    sql(fill % ("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %d) "
                "SELECT n FROM s)" % rows))
    sql("ANALYZE")
else:
    sql(fill % ("generate_series(1, %d) AS n" % rows))
    sql("ANALYZE best")


def latencies(path_of, count):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    spent = []
    for i in range(count):
        before = time.perf_counter()
        connection.request("GET", path_of(i))
        response = connection.getresponse()
        response.read()
        spent.append((time.perf_counter() - before) * 1000)
        assert response.status == 200
    spent.sort()
    return spent[len(spent) // 2], spent[int(len(spent) * 0.99)]


top = latencies(lambda i: "/v1/scores?limit=50", 1000)
deep = latencies(lambda i: "/v1/scores?limit=50&offset=%d" % (i * 9973 % 10000), 1000)

service.terminate()
_, status, usage = os.wait4(service.pid, 0)
cpu = usage.ru_utime + usage.ru_stime
print("| %s | %d/%d | %.1f s | %.1f s | %.1f | %d / %d / %d ms | %.1f / %.1f ms | %.1f / %.1f ms |" % (
    backend, verified, runs, upload_seconds, all_seconds, verified / cpu,
    waits[len(waits) // 2], waits[int(len(waits) * 0.99)], waits[-1], top[0], top[1],
    deep[0], deep[1]))
subprocess.run(["rm", "-rf", work])
