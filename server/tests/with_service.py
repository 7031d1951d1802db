#!/usr/bin/env python3
"""Runs a command beside a scores service on loopback, with SCORES_URL naming it: the service
keeps its table in a temporary folder and stops when the command ends; the command's exit status
is this script's.

  with_service.py SCORES_BIN [SERVICE_OPTION...] -- COMMAND [ARG...]
  (without --game, the service serves rules version 1 and verifies nothing)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

split = sys.argv.index("--")
scores, options, command = sys.argv[1], sys.argv[2:split], sys.argv[split + 1:]
if "--game" not in options and "--rules" not in options:
    options += ["--rules", "1"]
folder = tempfile.mkdtemp(prefix="with-service-")
log_path = os.path.join(folder, "service.log")
try:
    with open(log_path, "w") as log:
        service = subprocess.Popen(
            [scores, "serve", "--db", "sqlite:" + os.path.join(folder, "scores.db"),
             "--listen", "127.0.0.1:0"] + options, stdout=log, stderr=subprocess.STDOUT)
    port = None
    ends = time.monotonic() + 300
    while port is None and time.monotonic() < ends and service.poll() is None:
        match = re.search(r"listening on 127\.0\.0\.1:(\d+)", open(log_path).read())
        port = match and match.group(1)
        time.sleep(0.05)
    if port is None:
        sys.exit("with_service.py: the service did not start:\n" + open(log_path).read())
    status = subprocess.run(command, env=dict(os.environ, SCORES_URL="http://127.0.0.1:" + port)
                            ).returncode
    service.terminate()
    service.wait(timeout=300)
    if status != 0:
        sys.stderr.write("the service's log:\n" + open(log_path).read()[-4000:])
    sys.exit(status)
finally:
    shutil.rmtree(folder, ignore_errors=True)
