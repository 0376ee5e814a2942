#!/usr/bin/env python3
"""A small HTTP server for the request tests, on 127.0.0.1 only.

Prints "port N" once it listens on a free port. It stops by itself when its
standard input closes (the test ends or dies) or after its lifetime, the
first argument in seconds (30 by default).

  GET|POST /bytes/N       N bytes, byte i being (i * 7 + 3) % 256
  GET|POST /status/CODE   status CODE with the body "status CODE"
  POST     /echo          the request body back
  GET|POST /request       the method, the path and every request header
  GET      /redirect      302 to /bytes/3
  GET      /redirect-file 302 to a file:// address
  GET      /drop/N        announces N bytes, sends half of them and closes
  GET      /stall         reads the request and never answers
  GET      /stall-body/N  announces N bytes, sends 10 and then nothing
"""

import http.server
import os
import sys
import threading
import time


def pattern(n):
    return bytes((i * 7 + 3) % 256 for i in range(n))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, headers=()):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        data = b""
        while len(data) < length:
            piece = self.rfile.read(length - len(data))
            if not piece:
                break
            data += piece
        return data

    def do_GET(self):
        self.route(b"")

    def do_POST(self):
        self.route(self.read_body())

    def route(self, body):
        parts = self.path.split("/")
        if self.path.startswith("/bytes/"):
            self.reply(200, pattern(int(parts[2])))
        elif self.path.startswith("/status/"):
            code = int(parts[2])
            self.reply(code, b"status %d" % code)
        elif self.path == "/echo":
            self.reply(200, body)
        elif self.path == "/request":
            lines = ["%s %s" % (self.command, self.path)]
            lines += ["%s: %s" % (k, v) for k, v in self.headers.items()]
            lines.append("body %d" % len(body))
            self.reply(200, ("\n".join(lines) + "\n").encode("utf-8"))
        elif self.path == "/redirect":
            self.reply(302, b"moved", [("Location", "/bytes/3")])
        elif self.path == "/redirect-file":
            self.reply(302, b"moved", [("Location", "file:///etc/hostname")])
        elif self.path.startswith("/drop/"):
            n = int(parts[2])
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            self.wfile.write(pattern(n // 2))
            self.wfile.flush()
            self.close_connection = True
        elif self.path == "/stall":
            time.sleep(LIFETIME)
        elif self.path.startswith("/stall-body/"):
            n = int(parts[2])
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            self.wfile.write(pattern(10))
            self.wfile.flush()
            time.sleep(LIFETIME)
        else:
            self.reply(404, b"no such path")


def stop_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


LIFETIME = float(sys.argv[1]) if len(sys.argv) > 1 else 30.0

if __name__ == "__main__":
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    threading.Timer(LIFETIME, lambda: os._exit(0)).start()
    print("port %d" % server.server_address[1], flush=True)
    server.serve_forever()
