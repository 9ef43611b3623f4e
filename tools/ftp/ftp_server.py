#!/usr/bin/python3
"""The installer's file server, for the tests and the demo: an FTP server on 127.0.0.1.

    ftp_server.py --root DIR --user NAME --password WORD [--port N] [--rate BYTES] [--quiet]
                  [--tls-cert CERT --tls-key KEY] [--cortar BYTES] [--sem-tamanho]

Serves DIR as "/" to one user, read-only, in passive mode (ports chosen by the system).
--rate holds downloads to that many bytes a second, so that the demo shows its progress.
--tls-cert and --tls-key offer TLS (AUTH TLS) without requiring it. --cortar sends only
the first BYTES of a file yet reports the transfer complete, and --sem-tamanho refuses
SIZE: the faults of a server the installer's check must catch.
Prints "PORT <n>" on stdout once it listens (N = 0, the default, picks a free port) and
serves until SIGTERM or Ctrl-C. Built on Debian's python3-pyftpdlib, which lives in the
system's Python: run it with /usr/bin/python3.
"""
import argparse
import io
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import (DTPHandler, FTPHandler, ThrottledDTPHandler, TLS_DTPHandler,
                                TLS_FTPHandler)
from pyftpdlib.servers import FTPServer


def main(argv=None):
    parser = argparse.ArgumentParser(description="FTP server of the installer, on 127.0.0.1.")
    parser.add_argument("--root", required=True, help="folder served as /")
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: a free one)")
    parser.add_argument("--rate", type=int, default=0, help="bytes a second a download gets")
    parser.add_argument("--quiet", action="store_true", help="no session log on stderr")
    parser.add_argument("--tls-cert", default="", help="certificate (PEM) offered for AUTH TLS")
    parser.add_argument("--tls-key", default="", help="the certificate's private key (PEM)")
    parser.add_argument("--cortar", type=int, default=-1,
                        help="send only this many bytes of a file, reported complete")
    parser.add_argument("--sem-tamanho", action="store_true", help="refuse SIZE")
    args = parser.parse_args(argv)
    if bool(args.tls_cert) != bool(args.tls_key):
        parser.error("--tls-cert and --tls-key go together")

    logging.basicConfig(level=logging.WARNING if args.quiet else logging.INFO,
                        format="ftp: %(message)s", stream=sys.stderr)

    autorizador = DummyAuthorizer()
    # e: change folder, l: list, r: retrieve. Nothing can be written.
    autorizador.add_user(args.user, args.password, os.path.abspath(args.root), perm="elr")

    base = TLS_FTPHandler if args.tls_cert else FTPHandler

    class Atendente(base):
        authorizer = autorizador
        banner = "Ondavia test file server"
        permit_foreign_addresses = False
        auth_failed_timeout = 0  # a refused login answers at once

        if args.sem_tamanho:
            def ftp_SIZE(self, path):
                self.respond("502 Command not implemented.")

    if args.tls_cert:
        from OpenSSL import SSL
        # The data connections resume the control connection's TLS session, as clients
        # do: the context needs a session id for that.
        contexto = SSL.Context(SSL.TLS_SERVER_METHOD)
        contexto.use_certificate_chain_file(args.tls_cert)
        contexto.use_privatekey_file(args.tls_key)
        contexto.set_session_id(b"ondavia-ftp")
        Atendente.ssl_context = contexto
        Atendente.tls_control_required = False
        Atendente.tls_data_required = False

    if args.cortar >= 0:
        class Cortado(AbstractedFS):
            def open(self, filename, mode):
                with super().open(filename, mode) as f:
                    parte = io.BytesIO(f.read(args.cortar))
                parte.name = filename
                return parte
        Atendente.abstracted_fs = Cortado

    dados = TLS_DTPHandler if args.tls_cert else DTPHandler
    if args.tls_cert:
        class DadosTLS(dados):
            def readable(self):
                # A client that starts the data connection's handshake before its transfer
                # command (curl does) has not gone away.
                if self._ssl_accepting:
                    return True
                return super().readable()
        dados = DadosTLS
    if args.rate > 0:
        lentas = (dados, ThrottledDTPHandler) if args.tls_cert else (ThrottledDTPHandler,)

        class Lento(*lentas):
            write_limit = args.rate
        dados = Lento
    Atendente.dtp_handler = dados

    servidor = FTPServer(("127.0.0.1", args.port), Atendente)
    servidor.max_cons = 16

    def parar(_sinal, _quadro):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, parar)
    print(f"PORT {servidor.address[1]}", flush=True)
    try:
        servidor.serve_forever(handle_exit=False)
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        servidor.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
