#!/usr/bin/env python3
"""An eSCL server that does no work: it answers every request at once, with the capabilities and
the page it was given (both fetched from our host beforehand). What sane-airscan and scanimage
take against it is what the client side of an eSCL scan costs before any host scans or encodes.
Loopback only. Usage: escl_standin.py <address> <port> <capabilities.xml> <page.jpg>"""
import http.server
import socket
import sys

address, port = sys.argv[1], int(sys.argv[2])
capabilities = open(sys.argv[3], "rb").read()
page = open(sys.argv[4], "rb").read()
# The page's whole answer, made once, goes out in one write.
PAGE_ANSWER = (b"HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: %d\r\n\r\n" % len(page)) + page
assert address.startswith("127."), "loopback only"
STATUS = (b'<?xml version="1.0" encoding="UTF-8"?><scan:ScannerStatus '
          b'xmlns:scan="http://schemas.hp.com/imaging/escl/2011/05/03" '
          b'xmlns:pwg="http://www.pwg.org/schemas/2010/12/sm"><pwg:Version>2.63</pwg:Version>'
          b'<pwg:State>Idle</pwg:State></scan:ScannerStatus>')
job = {"pages": 0}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, *_):
        pass

    def answer(self, code, body=b"", kind="text/xml", headers=()):
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/eSCL/ScannerCapabilities":
            return self.answer(200, capabilities)
        if self.path == "/eSCL/ScannerStatus":
            return self.answer(200, STATUS)
        if self.path.endswith("/NextDocument") and job["pages"] > 0:
            job["pages"] -= 1
            return self.wfile.write(PAGE_ANSWER)
        self.answer(404)

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        job["pages"] = 1
        self.answer(201, headers=[("Location", f"http://{address}:{port}/eSCL/ScanJobs/1")])

    def do_DELETE(self):
        self.answer(200)


http.server.ThreadingHTTPServer((address, port), Handler).serve_forever()
