# A real SMTP server for the mail tests: aiosmtpd on a free port of the given
# address, requiring the given login (plain text is allowed: the tests talk
# to it on loopback). Each message is kept as a file NNN.eml in the folder,
# after three lines of its envelope. Prints "port" once listening and stops
# when its standard input closes.
import os
import socket
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

pasta, endereco, usuario, senha = sys.argv[1:5]


class Guarda:
    n = 0

    async def handle_DATA(self, server, session, envelope):
        Guarda.n += 1
        caminho = os.path.join(pasta, "%03d.eml" % Guarda.n)
        cabeca = "X-Envelope-From: %s\r\nX-Envelope-To: %s\r\nX-Auth: %s\r\n" % (
            envelope.mail_from, ",".join(envelope.rcpt_tos), session.authenticated)
        with open(caminho + ".tmp", "wb") as f:
            f.write(cabeca.encode() + envelope.original_content)
        os.rename(caminho + ".tmp", caminho)
        return "250 Message accepted for delivery"


def autentica(server, session, envelope, mechanism, dados):
    ok = (isinstance(dados, LoginPassword) and dados.login.decode() == usuario
          and dados.password.decode() == senha)
    return AuthResult(success=ok, handled=False)


s = socket.socket()
s.bind((endereco, 0))
porta = s.getsockname()[1]
s.close()
c = Controller(Guarda(), hostname=endereco, port=porta, authenticator=autentica,
               auth_required=True, auth_require_tls=False)
c.start()
print(porta, flush=True)
sys.stdin.read()
c.stop()
