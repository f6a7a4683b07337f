#!/usr/bin/python3
"""A loopback SMTP server for the tests (aiosmtpd).

    smtp_server.py --out DIR [--mode plain|starttls|implicit] [--cert F --key F]
                   [--user U --password P] [--refuse N] [--drop-after N]

Prints "PORT <n>" once it listens, then serves until its standard input closes.
Every accepted mail is kept as DIR/<n>.eml with DIR/<n>.json: the envelope, the
authenticated user and what Python's email package reads in the message. With
--refuse N the first N mails are answered 451; with --drop-after N the server
closes a session once it has accepted N mails on it, without a word, as a
server does that times out idle clients. DIR/connections counts sessions.
"""
import argparse
import asyncio
import json
import socket
import os
import ssl
import sys
import threading
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, SMTP


def summary(raw):
    msg = BytesParser(policy=policy.default).parsebytes(raw)
    parts = []
    for part in msg.walk():
        if part.is_multipart():
            continue
        entry = {
            "type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "encoding": part.get("Content-Transfer-Encoding"),
            "filename": part.get_filename(),
            "content_id": part.get("Content-ID"),
        }
        payload = part.get_payload(decode=True) or b""
        if part.get_content_maintype() == "text":
            entry["text"] = payload.decode(part.get_content_charset() or "utf-8")
        else:
            entry["size"] = len(payload)
        parts.append(entry)
    return {
        "content_type": msg.get_content_type(),
        "subject": str(msg.get("Subject", "")),
        "from": str(msg.get("From", "")),
        "to": str(msg.get("To", "")),
        "cc": str(msg.get("Cc", "")),
        "has_bcc": msg.get("Bcc") is not None,
        "has_date": msg.get("Date") is not None,
        "has_message_id": msg.get("Message-ID") is not None,
        "mime_version": str(msg.get("MIME-Version", "")),
        "parts": parts,
    }


class Handler:
    def __init__(self, out, refuse, drop_after):
        self.out = out
        self.refuse = refuse
        self.drop_after = drop_after
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            if self.refuse > 0:
                self.refuse -= 1
                return "451 4.3.0 Intente mas tarde"
            self.count += 1
            n = self.count
        raw = envelope.original_content or envelope.content
        with open(os.path.join(self.out, f"{n}.eml"), "wb") as f:
            f.write(raw)
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "auth_user": session.auth_data if isinstance(session.auth_data, str) else None,
            "tls": server.transport.get_extra_info("ssl_object") is not None,
            "message": summary(raw),
        }
        with open(os.path.join(self.out, f"{n}.json"), "w", encoding="utf-8") as f:
            json.dump(info, f, ensure_ascii=False)
        session.accepted = getattr(session, "accepted", 0) + 1
        if self.drop_after > 0 and session.accepted >= self.drop_after:
            # Runs once the answer below is written; closing sends it first.
            asyncio.get_running_loop().call_soon(server.transport.close)
        return "250 2.0.0 OK"


class CountingSMTP(SMTP):
    counter_file = None

    def connection_made(self, transport):
        upgrade = self.transport is not None and self._original_transport is not None
        super().connection_made(transport)
        if upgrade:
            return  # the same session after STARTTLS
        path = CountingSMTP.counter_file
        n = int(open(path).read() or 0) if os.path.exists(path) else 0
        with open(path, "w") as f:
            f.write(str(n + 1))


class CountingController(Controller):
    def factory(self):
        return CountingSMTP(self.handler, **self.SMTP_kwargs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--mode", default="plain", choices=["plain", "starttls", "implicit"])
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--user")
    ap.add_argument("--password")
    ap.add_argument("--refuse", type=int, default=0)
    ap.add_argument("--drop-after", type=int, default=0)
    a = ap.parse_args()
    CountingSMTP.counter_file = os.path.join(a.out, "connections")

    ctx = None
    if a.mode != "plain":
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.minimum_version = ssl.TLSVersion.TLSv1_2
        ctx.load_cert_chain(a.cert, a.key)

    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]

    kwargs = {}
    if a.user is not None:
        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = auth_data.login.decode() == a.user and auth_data.password.decode() == a.password
            return AuthResult(success=ok, handled=False,
                              auth_data=auth_data.login.decode() if ok else None)
        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=False)
    if a.mode == "starttls":
        kwargs.update(tls_context=ctx, require_starttls=True)
        ctrl = CountingController(Handler(a.out, a.refuse, a.drop_after), hostname="127.0.0.1", port=port, **kwargs)
    elif a.mode == "implicit":
        ctrl = CountingController(Handler(a.out, a.refuse, a.drop_after), hostname="127.0.0.1", port=port,
                                  ssl_context=ctx, **kwargs)
    else:
        ctrl = CountingController(Handler(a.out, a.refuse, a.drop_after), hostname="127.0.0.1", port=port, **kwargs)
    ctrl.start()
    # The controller's own probe of the new socket is no session of a test.
    with open(CountingSMTP.counter_file, "w") as f:
        f.write("0")
    print(f"PORT {port}", flush=True)
    try:
        sys.stdin.read()
    finally:
        ctrl.stop()


if __name__ == "__main__":
    main()
