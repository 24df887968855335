#!/usr/bin/env python3
"""A game-server request built without any of the project's code (Python's own
zlib, Base64 and SHA-1, and RC4 written here), sent to a running development
server: the answer carries a valid checksum header, its call_data decrypts to
JSON, a wrong checksum gets status 15, and the request record holds the body.
A client that reports no master data gets every seeded table in "files_data",
one that reports the seeded versions none. Temporary credentials from the
identity service sign a form upload to the object store (Signature Version 4,
written here with hmac and hashlib) that reads back with its session token;
unsigned uploads and unknown tokens are refused.

usage: OutsideClient_test.py READY_FILE SETTINGS_FILE STATE_DIR SEED_DIR
"""
import base64
import datetime
import hashlib
import hmac
import json
import os
import sys
import urllib.error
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


def call(port, method, path, body=None, headers=None):
    request = urllib.request.Request(f"http://127.0.0.1:{port}/{path}", data=body, headers=headers or {},
                                     method=method)
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


def game_answer(port, path, inner, salt):
    wrapped = json.dumps({"UB_ZIP_DATA": base64.b64encode(zlib.compress(inner.encode(), 9)).decode()}).encode()
    _, _, body = post(port, path, wrapped, checksum(wrapped, salt))
    return json.loads(zlib.decompress(body))


def master_data_checks(port, salt, seed):
    failures = []
    folder = os.path.join(seed, "masterdata")
    versions = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            versions[name[:-len(".json")]] = json.load(f)["key"]
    if len(versions) != 60:
        failures.append(f"the seed holds {len(versions)} tables, not 60")
    fresh = {"UB_DEFAULT": {"device_type": 1}, "UB_FILES_VERSION": {name: "0" for name in versions}}
    answer = game_answer(port, "base/player/connect/?", json.dumps(fresh), salt)
    pushed = answer.get("files_data", {})
    if sorted(pushed) != sorted(versions):
        failures.append(f"a client without master data got {len(pushed)} tables")
    for name, table in pushed.items():
        if table.get("key") != versions[name] or not isinstance(table.get("data"), dict) or not table["data"]:
            failures.append(f"the pushed table {name} is not {{data, key}}")
    current = {"UB_DEFAULT": {"device_type": 1}, "UB_FILES_VERSION": versions}
    answer = game_answer(port, "base/player/session/?", json.dumps(current), salt)
    if "files_data" in answer:
        failures.append(f"a client with the seeded versions got {len(answer['files_data'])} tables")
    return failures


def sign(key, text):
    return hmac.new(key, text.encode(), hashlib.sha256).digest()


def multipart(fields, file_bytes):
    boundary = "outside-client-boundary"
    parts = []
    for name, value in fields:
        parts.append(f'--{boundary}\r\nContent-Disposition: form-data; name="{name}"\r\n\r\n{value}\r\n'.encode())
    parts.append(f'--{boundary}\r\nContent-Disposition: form-data; name="file"; filename="blob"\r\n'
                 f'Content-Type: application/octet-stream\r\n\r\n'.encode() + file_bytes + b"\r\n")
    parts.append(f"--{boundary}--\r\n".encode())
    return b"".join(parts), {"Content-Type": f"multipart/form-data; boundary={boundary}"}


def store_checks(port):
    failures = []
    status, body = call(port, "POST", "identity/", json.dumps({"IdentityPoolId": "local:demo-identity-pool"}).encode(),
                        {"Content-Type": "application/json"})
    if status != 200:
        return [f"the identity service answered {status}"], {"SessionToken": "\0", "SecretKey": "\0"}
    creds = json.loads(body)["Credentials"]
    now = datetime.datetime.now(datetime.timezone.utc)
    date = now.strftime("%Y%m%d")
    credential = f"{creds['AccessKeyId']}/{date}/us-east-1/s3/aws4_request"
    policy = base64.b64encode(json.dumps({
        "expiration": (now + datetime.timedelta(minutes=10)).strftime("%Y-%m-%dT%H:%M:%S.000Z"),
        "conditions": [{"bucket": "outside"}, ["starts-with", "$key", "client/"],
                       ["content-length-range", 1, 1 << 20], {"x-amz-credential": credential}],
    }).encode()).decode()
    key = sign(("AWS4" + creds["SecretKey"]).encode(), date)
    for part in ("us-east-1", "s3", "aws4_request"):
        key = sign(key, part)
    signature = hmac.new(key, policy.encode(), hashlib.sha256).hexdigest()
    content = os.urandom(64)
    fields = [("key", "client/blob"), ("x-amz-algorithm", "AWS4-HMAC-SHA256"), ("x-amz-credential", credential),
              ("x-amz-date", now.strftime("%Y%m%dT%H%M%SZ")), ("x-amz-security-token", creds["SessionToken"]),
              ("policy", policy), ("x-amz-signature", signature)]
    body, headers = multipart(fields, content)
    status, answer = call(port, "POST", "store/outside/", body, headers)
    if status != 204:
        failures.append(f"a signed upload got {status}: {answer[:200]!r}")
    status, answer = call(port, "GET", "store/outside/client/blob", None, {"x-amz-security-token": creds["SessionToken"]})
    if status != 200 or answer != content:
        failures.append(f"the uploaded object read back as {status}")

    unsigned, headers = multipart([f for f in fields if f[0] not in ("policy", "x-amz-signature")], content)
    status, answer = call(port, "POST", "store/outside/", unsigned, headers)
    if status != 403 or b"<Error>" not in answer:
        failures.append(f"an unsigned upload got {status}")
    forged, headers = multipart([(n, "0" * 64 if n == "x-amz-security-token" else v) for n, v in fields], content)
    status, _ = call(port, "POST", "store/outside/", forged, headers)
    if status != 403:
        failures.append(f"an upload with an unknown token got {status}")
    status, _ = call(port, "GET", "store/outside/client/blob", None, {"x-amz-security-token": "0" * 64})
    if status != 403:
        failures.append(f"a read with an unknown token got {status}")
    status, _ = call(port, "GET", "store/outside/client/blob")
    if status != 403:
        failures.append(f"a read without a token got {status}")
    return failures, creds


def main():
    ready, settings, state, seed = sys.argv[1:5]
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

    failures += master_data_checks(port, salt, seed)
    store_failures, creds = store_checks(port)
    failures += store_failures
    with open(f"{state}/requests.jsonl", encoding="utf-8") as f:
        record = f.read()
    if creds["SessionToken"] in record or creds["SecretKey"] in record:
        failures.append("the request record holds a secret")

    for failure in failures:
        print("FAIL:", failure)
    print("passed" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
