"""A mail server on loopback for the e-mail tests.

Listens on a free port of 127.0.0.1 with STARTTLS required (or TLS from the
first byte with --implicit-tls) and AUTH LOGIN/PLAIN over TLS only, accepts one
user and password, refuses every recipient "nobody@...", prints "PORT <n>" once it listens, and writes every message
it receives as <out>/<n>.json: the envelope, how the session was protected and
authenticated, the headers as received and the message read back with Python's
own mail parser. Ends when its standard input closes.
"""
import argparse
import base64
import datetime
import email
import email.utils
import email.policy
import json
import logging
import os
import socket
import ssl
import sys
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Recorder:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("nobody@"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        parts = []
        for part in message.walk():
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True) or b""
            parts.append({
                "content_type": part.get_content_type(),
                "charset": part.get_content_charset() or "",
                "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
                "filename": part.get_filename() or "",
                "disposition": part.get_content_disposition() or "",
                "text": part.get_content() if part.get_content_maintype() == "text" else "",
                "data": base64.b64encode(payload).decode("ascii"),
            })
        tls = server.transport.get_extra_info("ssl_object")
        header_block = raw.split(b"\r\n\r\n", 1)[0].decode("latin-1")
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": tls.version() if tls is not None else "",
            "auth_mechanism": getattr(server, "last_mechanism", ""),
            "auth_login": session.auth_data.login.decode("utf-8") if isinstance(
                session.auth_data, LoginPassword) else "",
            "header_block": header_block,
            "header_names": [k for k, _ in message.items()],
            "from": str(message["From"] or ""),
            "to": str(message["To"] or ""),
            "subject": str(message["Subject"] or ""),
            "date_utc": email.utils.parsedate_to_datetime(str(message["Date"])).astimezone(
                datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ") if message["Date"] else "",
            "content_type": message.get_content_type(),
            "parts": parts,
        }
        path = os.path.join(self.out, "%d.json" % self.count)
        with open(path + ".part", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + ".part", path)
        return "250 Message accepted for delivery"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--implicit-tls", action="store_true")
    args = ap.parse_args()
    # Refused handshakes and logins are what some tests are about: no noise.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").disabled = True

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        server.last_mechanism = mechanism
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode("utf-8")
              and auth_data.password == args.password.encode("utf-8"))
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    port = free_port()
    common = dict(hostname="127.0.0.1", port=port, authenticator=authenticator,
                  auth_required=True)
    if args.implicit_tls:
        # The whole session is TLS already; aiosmtpd only counts STARTTLS as
        # such, so AUTH must not wait for it.
        controller = Controller(Recorder(args.out), ssl_context=context,
                                auth_require_tls=False, **common)
    else:
        controller = Controller(Recorder(args.out), tls_context=context,
                                require_starttls=True, auth_require_tls=True, **common)
    controller.start()
    print("PORT %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
