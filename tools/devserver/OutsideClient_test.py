#!/usr/bin/env python3
"""A game-server request built without any of the project's code (Python's own
zlib, Base64 and SHA-1, and RC4 written here), sent to a running development
server: the answer carries a valid checksum header, its call_data decrypts to
JSON, a wrong checksum gets status 15, and the request record holds the body.

usage: OutsideClient_test.py READY_FILE SETTINGS_FILE STATE_DIR
"""
import base64
import hashlib
import json
import sys
import urllib.request
import zlib


def setting(path, name):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith(name + "="):
                return line[len(name) + 1:]
    raise SystemExit(f"{path} has no {name}")


def checksum(data, salt):
    inner = hashlib.sha1(data).hexdigest() + salt
    return hashlib.sha1(inner.encode("ascii")).hexdigest()


def rc4(key, data, drop=768):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 255
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for n in range(drop + len(data)):
        i = (i + 1) & 255
        j = (j + s[i]) & 255
        s[i], s[j] = s[j], s[i]
        k = s[(s[i] + s[j]) & 255]
        if n >= drop:
            out.append(data[n - drop] ^ k)
    return bytes(out)


def post(port, path, body, sum_):
    request = urllib.request.Request(
        f"http://127.0.0.1:{port}/{path}&UB_CHECKSUM={sum_}", data=body,
        headers={"Content-Type": "application/json"}, method="POST")
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.status, dict(answer.headers), answer.read()


def main():
    ready, settings, state = sys.argv[1:4]
    with open(ready, encoding="ascii") as f:
        port = int(f.readline())
    salt = setting(settings, "SecuritySalt")
    token = setting(settings, "EncryptionSalt").encode("ascii")
    failures = []

    inner = json.dumps({"UB_DEFAULT": {"device_type": 1, "language": 0, "device_token": "outside"},
                        "UB_API_PARAMS": {"time": 1234}}, separators=(",", ":"))
    wrapped = json.dumps({"UB_ZIP_DATA": base64.b64encode(zlib.compress(inner.encode(), 9)).decode()}).encode()
    status, headers, body = post(port, "base/player/login/?", wrapped, checksum(wrapped, salt))
    header = {k.upper(): v for k, v in headers.items()}.get("UB_CHECKSUM")
    if status != 200 or header != checksum(body, salt):
        failures.append(f"the answer's checksum header {header} does not match its body")
    answer = json.loads(zlib.decompress(body))
    if answer["status_data"]["status_no"] != 0:
        failures.append(f"a valid request got status {answer['status_data']['status_no']}")
    call = json.loads(rc4(token, base64.b64decode(answer["call_data"])))
    if not isinstance(call, dict):
        failures.append("call_data does not decrypt to a JSON object")

    _, _, wrong = post(port, "base/player/login/?", wrapped, checksum(wrapped + b" ", salt))
    if json.loads(zlib.decompress(wrong))["status_data"]["status_no"] != 15:
        failures.append("a wrong checksum did not get status 15")

    with open(f"{state}/requests.jsonl", encoding="utf-8") as f:
        records = [json.loads(line) for line in f]
    bodies = [r["body"] for r in records if r["path"].startswith("/base/player/login/?")]
    if json.loads(inner) not in bodies:
        failures.append("the request record does not hold the body")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{3 - len(failures) if len(failures) <= 3 else 0} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
