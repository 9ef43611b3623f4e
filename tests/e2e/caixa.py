"""The harness of the end-to-end journeys: one real `Ondavia` at a time, on a virtual
screen of its own, driven by real key presses and releases.

A `Caixa` (a till) starts, in a fresh temporary folder:
- a copy of the program folder (`build/bin`) and a fresh HOME with its `Tarvel` folder;
- the cloud simulator (`tools/cloud-sim/cloud_sim.py --port 0`);
- an Xvfb display of its own, with no window manager (or uses one given);
- the terminal, with the trace `ONDAVIA_RASTRO` (terminal/widgets/Rastro.h) on.

Keys go through xdotool (XTest) to whatever has the X focus, a press and then a
release, as a keyboard or a barcode scanner delivers them; never to a named window.
Results are read from the trace, the company database, the simulator's records and
screenshots. On a failure the screenshot, the trace and the logs are kept in the
journey's output folder. Every process started here is ended, even on failure.

Python standard library only; xdotool and ImageMagick's `import` (scripts/setup.sh).
"""

import ctypes
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

RAIZ = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SIMULADOR = os.path.join(RAIZ, "tools", "cloud-sim", "cloud_sim.py")

# The seeded shop of the simulator (tools/cloud-sim/README.md).
OPERADOR = ("demo@balcona.com.br", "demo123")
SUPERVISOR = ("gerente@balcona.com.br", "gerente123")
CNPJ = "11222333000181"

# Files of the program folder that a journey needs.
PROGRAMA = ("Ondavia", "libTarvel_PrintSerial.so", "Tarvel_ConfigDLL", "dbase.s3db")

# Screen of the virtual display: a common point-of-sale monitor.
TELA = (1366, 768)

# Key timing, in seconds. A person holds a key about 60 ms; a scanner sends a code in
# a few ms per character and ends it with Return.
SEGURAR = 0.06
INTERVALO_HUMANO = 0.09
INTERVALO_SCANNER = 0.004


# xdotool key names of the characters that are not their own name.
NOMES_DE_TECLAS = {" ": "space", "*": "asterisk", "-": "minus", ",": "comma", ".": "period",
                   "@": "at", "/": "slash", "+": "plus"}


def _tecla_de(caractere):
    return NOMES_DE_TECLAS.get(caractere, caractere)


class Pulada(Exception):
    """A journey this machine cannot run (the reason is its text)."""


class Falha(AssertionError):
    """A journey's expectation that did not hold."""


def _morrer_com_o_pai():
    # The child gets SIGKILL if the harness dies without cleaning up (a ctest time-out).
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass
    os.setsid()


def _faixa_de_telas():
    # ONDAVIA_E2E_TELAS="41-59" keeps the displays tried within a range.
    texto = os.environ.get("ONDAVIA_E2E_TELAS", "20-199")
    de, _, ate = texto.partition("-")
    return range(int(de), int(ate or de) + 1)


class Caixa:
    def __init__(self, nome, *, programa=None, saida=None, tela=None, lento=None,
                 configuracao=None, ambiente=None, disco_empresa=None, log=print):
        self.nome = nome
        self.programa_origem = programa or os.environ.get(
            "ONDAVIA_PROGRAM_DIR", os.path.join(RAIZ, "build", "bin"))
        self.saida = saida or os.path.join(RAIZ, "build", "e2e", nome)
        self.tela_dada = tela or os.environ.get("ONDAVIA_E2E_DISPLAY")
        self.lento = float(lento or os.environ.get("ONDAVIA_E2E_LENTO") or 1.0)
        self.configuracao = configuracao or {}
        self.ambiente_extra = ambiente or {}
        self.disco_empresa = disco_empresa  # size of a small disk for the company folder
        self.disco_montado = None
        self.log = log
        self.processos = []  # (name, Popen), ended in reverse order
        self.tela = None
        self.porta = None
        self._marca = 0

    # ---- start and stop ------------------------------------------------------

    def __enter__(self):
        try:
            self.iniciar()
        except BaseException:
            self.encerrar(falhou=True)
            raise
        return self

    def __exit__(self, tipo, valor, rastro):
        self.encerrar(falhou=tipo is not None)
        return False

    def iniciar(self):
        self.pasta = tempfile.mkdtemp(prefix="ondavia-e2e-%s-" % self.nome)
        self.prog = os.path.join(self.pasta, "programa")
        os.makedirs(self.prog)
        for f in PROGRAMA:
            shutil.copy2(os.path.join(self.programa_origem, f), self.prog)
        self.home = os.path.join(self.pasta, "home")
        os.makedirs(os.path.join(self.home, "Tarvel"))
        self.runtime = os.path.join(self.pasta, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.arquivo_rastro = os.path.join(self.pasta, "rastro.txt")
        self.abertos = os.path.join(self.pasta, "abertos.txt")
        self._stand_ins()
        if self.configuracao:
            self._escrever_ini(self.configuracao)
        if self.disco_empresa:
            self._montar_disco_empresa()
        self._iniciar_simulador()
        self._iniciar_tela()
        self._iniciar_terminal()

    def _stand_ins(self):
        # The desktop's "open" (receipts in "Bloco de Notas", web links) only records what
        # it was asked to open, so that no editor or browser starts on the test machine.
        self.bin_extra = os.path.join(self.pasta, "bin")
        os.makedirs(self.bin_extra)
        for nome in ("xdg-open", "gio", "kde-open", "gnome-open"):
            caminho = os.path.join(self.bin_extra, nome)
            with open(caminho, "w") as f:
                f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.abertos)
            os.chmod(caminho, 0o755)

    def _montar_disco_empresa(self):
        # The company folder on a small file system of its own (tmpfs), which a journey
        # fills and frees; mounting needs root.
        pasta = os.path.join(self.prog, CNPJ)
        os.makedirs(pasta)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s" % self.disco_empresa,
                            "tmpfs", pasta], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           text=True)
        if r.returncode != 0:
            raise Pulada("sem disco pequeno para a pasta da empresa (mount precisa de root): %s"
                         % r.stderr.strip())
        self.disco_montado = pasta

    def encher_disco(self):
        """Fills the company's small disk with a file of its own until it takes no more.
        The company database's log is emptied first, so that the terminal's next write
        needs room the disk no longer has."""
        con = sqlite3.connect(self.banco, timeout=5)
        try:
            ocupado = con.execute("pragma wal_checkpoint(TRUNCATE)").fetchone()[0]
        finally:
            con.close()
        verifica(ocupado == 0, "o log do banco da empresa não pôde ser esvaziado")
        with open(os.path.join(self.disco_montado, "enchimento"), "ab", buffering=0) as f:
            for tamanho in (1 << 16, 1 << 12, 1):
                try:
                    while True:
                        f.write(b"x" * tamanho)
                except OSError:
                    pass

    def liberar_disco(self):
        os.remove(os.path.join(self.disco_montado, "enchimento"))

    def _escrever_ini(self, secoes):
        # Settings written before the first start: {section: {key: value}}.
        with open(os.path.join(self.prog, "confg.ini"), "w", encoding="utf-8") as f:
            for secao, chaves in secoes.items():
                f.write("[%s]\n" % secao)
                for k, v in chaves.items():
                    f.write("%s=%s\n" % (k, v))
                f.write("\n")

    def _iniciar_simulador(self):
        # As the demo: the API over HTTPS with a certificate of the demo's own authority,
        # which the terminal trusts through ONDAVIA_CA_FILE; the rest over plain HTTP.
        ca = os.path.join(self.pasta, "ca")
        subprocess.run(["bash", os.path.join(RAIZ, "tools", "cloud-sim", "demo_ca.sh"), ca],
                       check=True)
        self.ca = os.path.join(ca, "ca.pem")
        self.log_sim = open(os.path.join(self.pasta, "simulador.log"), "w")
        p = subprocess.Popen([sys.executable, SIMULADOR, "--port", "0",
                              "--tls-cert", os.path.join(ca, "servidor.pem"),
                              "--tls-key", os.path.join(ca, "servidor.key")],
                             stdout=subprocess.PIPE, stderr=self.log_sim, text=True,
                             preexec_fn=_morrer_com_o_pai)
        self.processos.append(("simulador", p))
        portas = {}
        while len(portas) < 2:
            linha = p.stdout.readline()
            m = re.match(r"(PORT|TLSPORT) (\d+)", linha or "")
            if not m:
                raise Falha("o simulador não informou as portas: %r" % linha)
            portas[m.group(1)] = int(m.group(2))
        self.porta = portas["PORT"]
        self.porta_tls = portas["TLSPORT"]

    def _iniciar_tela(self):
        if self.tela_dada:
            self.tela = self.tela_dada
            return
        self.log_xvfb = open(os.path.join(self.pasta, "xvfb.log"), "w")
        for n in _faixa_de_telas():
            if os.path.exists("/tmp/.X%d-lock" % n):
                continue
            leitura, escrita = os.pipe()
            p = subprocess.Popen(
                ["Xvfb", ":%d" % n, "-displayfd", str(escrita), "-nolisten", "tcp",
                 "-screen", "0", "%dx%dx24" % TELA],
                pass_fds=(escrita,), stdout=self.log_xvfb, stderr=self.log_xvfb,
                preexec_fn=_morrer_com_o_pai)
            os.close(escrita)
            with os.fdopen(leitura) as f:
                resposta = f.readline().strip()  # empty when the server ended
            if resposta and p.poll() is None:
                self.processos.append(("xvfb", p))
                self.tela = ":" + resposta
                break
            p.wait()
        else:
            raise Falha("nenhuma tela livre na faixa %s" % os.environ.get("ONDAVIA_E2E_TELAS"))
        # The pointer rests in the bottom-right corner, out of the boxes' way: with no
        # window manager the keys go to the X focus, or to the window under the pointer
        # when no window holds it.
        self._xdotool("mousemove", str(TELA[0] - 1), str(TELA[1] - 1))

    def _ambiente(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("ONDAVIA_", "QT_", "WAYLAND", "XDG_"))}
        env.update({
            "DISPLAY": self.tela,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            "PATH": self.bin_extra + os.pathsep + os.environ.get("PATH", ""),
            "ONDAVIA_RASTRO": self.arquivo_rastro,
            "ONDAVIA_API_HOST": "127.0.0.1:%d" % self.porta_tls,
            "ONDAVIA_CA_FILE": self.ca,
            "ONDAVIA_UPDATE_HOST": "127.0.0.1:%d" % self.porta,
            "ONDAVIA_CEP_HOST": "http://127.0.0.1:%d" % self.porta,
            "ONDAVIA_FTP_HOST": "127.0.0.1:1",
            "ONDAVIA_API_TIMEOUT": "5",
            "ONDAVIA_SITE_URL": "http://127.0.0.1:1/site",
            "ONDAVIA_VENDOR_URL": "http://127.0.0.1:1/vendor",
            "ONDAVIA_STORE_URL": "http://127.0.0.1:1/store",
        })
        env.update(self.ambiente_extra)
        return env

    def _iniciar_terminal(self):
        self.log_terminal = open(os.path.join(self.pasta, "terminal.log"), "w")
        p = subprocess.Popen([os.path.join(self.prog, "Ondavia")], cwd=self.prog,
                             env=self._ambiente(), stdout=self.log_terminal,
                             stderr=subprocess.STDOUT, preexec_fn=_morrer_com_o_pai)
        self.processos.append(("terminal", p))
        self.terminal = p
        self.espera("foco", r"^Edt_Usuario_Email ", prazo=20)

    def encerrar(self, falhou=False):
        if falhou and self.tela and getattr(self, "pasta", None):
            self._guardar_evidencias()
        for nome, p in reversed(self.processos):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()
        self.processos = []
        for f in ("log_sim", "log_xvfb", "log_terminal"):
            if getattr(self, f, None):
                getattr(self, f).close()
        if self.disco_montado:
            subprocess.run(["umount", "-l", self.disco_montado], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self.disco_montado = None
        if getattr(self, "pasta", None) and not os.environ.get("ONDAVIA_E2E_MANTER"):
            shutil.rmtree(self.pasta, ignore_errors=True)
        elif getattr(self, "pasta", None):
            self.log("pasta da jornada mantida: %s" % self.pasta)

    def _guardar_evidencias(self):
        os.makedirs(self.saida, exist_ok=True)
        try:
            self.foto("falha")
        except Exception as e:  # the screen may be gone with a crash
            self.log("sem foto: %s" % e)
        for f in ("rastro.txt", "terminal.log", "simulador.log", "abertos.txt"):
            origem = os.path.join(self.pasta, f)
            if os.path.exists(origem):
                shutil.copy2(origem, self.saida)
        self.log("evidências da falha em %s" % self.saida)

    # ---- screen ----------------------------------------------------------------

    def foto(self, nome):
        """Screenshot of the whole display into the output folder; returns its path."""
        os.makedirs(self.saida, exist_ok=True)
        caminho = os.path.join(self.saida, nome + ".png")
        subprocess.run(["import", "-display", self.tela, "-window", "root", caminho],
                       check=True, timeout=20, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return caminho

    # ---- keys ------------------------------------------------------------------

    def _xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.tela)
        subprocess.run(["xdotool", *args], env=env, check=True, timeout=60)

    def _vivo(self):
        if self.terminal.poll() is not None:
            raise Falha("o terminal terminou (código %s)" % self.terminal.returncode)

    def tecla(self, nome, segurar=SEGURAR):
        """One key (an xdotool key name such as F5, Return, Escape, shift+Tab): pressed,
        held as a person does, released. The trace mark moves to before it."""
        self._vivo()
        self._marca = len(self.rastro())
        self._xdotool("keydown", nome, "sleep", "%.3f" % (segurar * self.lento),
                      "keyup", nome)
        time.sleep(INTERVALO_HUMANO * self.lento)

    def teclas(self, *nomes):
        marca = len(self.rastro())
        for n in nomes:
            self.tecla(n)
        self._marca = marca

    def digitar(self, texto, scanner=False):
        """Types a text as a person (about 10 keys a second) or, with scanner=True, as a
        barcode scanner: a few ms per key, then Return. Each character is a press and a
        release (with Shift around it when the character needs it)."""
        self._vivo()
        self._marca = len(self.rastro())
        if scanner:
            # One xdotool for the whole code, so that the keys come as fast as a scanner's.
            atraso = str(max(1, int(INTERVALO_SCANNER * 1000 * self.lento)))
            self._xdotool("key", "--delay", atraso, *[_tecla_de(ch) for ch in texto], "Return")
            return
        self._xdotool("type", "--delay", str(int(INTERVALO_HUMANO * 1000 * self.lento)), "--", texto)
        time.sleep(INTERVALO_HUMANO * self.lento)

    def escanear(self, codigo):
        self.digitar(codigo, scanner=True)

    # ---- the trace ---------------------------------------------------------------

    def rastro(self):
        """The trace's events as (seconds, event, details)."""
        try:
            with open(self.arquivo_rastro, encoding="utf-8") as f:
                linhas = f.read().splitlines()
        except FileNotFoundError:
            return []
        eventos = []
        for linha in linhas:
            partes = linha.split(" ", 2)
            if len(partes) >= 2:
                eventos.append((float(partes[0]), partes[1], partes[2] if len(partes) > 2 else ""))
        return eventos

    def marca(self):
        return len(self.rastro())

    def desde(self, marca=None, evento=None, padrao=None):
        """Events after the mark (by default the last key's), filtered."""
        eventos = self.rastro()[self._marca if marca is None else marca:]
        return [e for e in eventos
                if (evento is None or e[1] == evento)
                and (padrao is None or re.search(padrao, e[2]))]

    def espera(self, evento, padrao=None, desde=None, prazo=10):
        """Waits for an event (regular expression on its details) after the mark."""
        fim = time.monotonic() + prazo * max(1.0, self.lento)
        while True:
            achados = self.desde(desde, evento, padrao)
            if achados:
                return achados[0]
            self._vivo()
            if time.monotonic() > fim:
                raise Falha("esperava no rastro: %s %s\núltimos eventos:\n%s"
                            % (evento, padrao or "", self._ultimos()))
            time.sleep(0.05)

    def _ultimos(self, n=15):
        return "\n".join("  %.3f %s %s" % e for e in self.rastro()[-n:])

    def foco(self):
        """(control, window) holding the focus now."""
        focos = [e for e in self.rastro() if e[1] == "foco"]
        if not focos:
            return ("-", "-")
        controle, _, janela = focos[-1][2].partition(" ")
        return (controle, janela)

    def aba(self):
        abas = [e for e in self.rastro() if e[1] == "aba"]
        return abas[-1][2] if abas else "-"

    def espera_estado(self, leitura, esperado, prazo=10, descricao=""):
        fim = time.monotonic() + prazo * max(1.0, self.lento)
        while True:
            atual = leitura()
            if atual == esperado:
                return
            self._vivo()
            if time.monotonic() > fim:
                raise Falha("%s: esperava %r, está %r\núltimos eventos:\n%s"
                            % (descricao, esperado, atual, self._ultimos()))
            time.sleep(0.05)

    def espera_foco(self, controle, prazo=10):
        self.espera_estado(lambda: self.foco()[0], controle, prazo, "foco")

    def espera_aba(self, aba, prazo=10):
        self.espera_estado(self.aba, aba, prazo, "aba")

    def sossego(self, quieto=0.6, prazo=8):
        """Waits until the trace has been still for `quieto` seconds: the terminal has
        handled the keys sent and whatever they started."""
        fim = time.monotonic() + prazo * max(1.0, self.lento)
        n, desde = len(self.rastro()), time.monotonic()
        while time.monotonic() < fim:
            time.sleep(0.05)
            agora = len(self.rastro())
            if agora != n:
                n, desde = agora, time.monotonic()
            elif time.monotonic() - desde >= quieto * max(1.0, self.lento):
                return
        self._vivo()

    def mensagens(self, desde=0):
        """Texts of the message boxes and questions shown since the mark."""
        return [e[2] for e in self.rastro()[desde:] if e[1] in ("mensagem", "pergunta")]

    # ---- the company database -----------------------------------------------------

    @property
    def banco(self):
        return os.path.join(self.prog, CNPJ, "dbase.s3db")

    def sql(self, consulta, parametros=()):
        """Rows of a query on the company database, as dicts (a read-only connection of
        its own, so that each reading sees the last commit)."""
        con = sqlite3.connect("file:%s?mode=ro" % self.banco, uri=True, timeout=5)
        try:
            con.row_factory = sqlite3.Row
            return [dict(r) for r in con.execute(consulta, parametros)]
        finally:
            con.close()

    def espera_sql(self, consulta, condicao, parametros=(), prazo=10, descricao=""):
        """Waits until condicao(rows) is true; returns the rows."""
        fim = time.monotonic() + prazo * max(1.0, self.lento)
        while True:
            try:
                linhas = self.sql(consulta, parametros)
            except sqlite3.Error as e:
                linhas = e
            if not isinstance(linhas, Exception) and condicao(linhas):
                return linhas
            self._vivo()
            if time.monotonic() > fim:
                raise Falha("%s: o banco não chegou ao esperado: %s\n%s\núltimos eventos:\n%s"
                            % (descricao, consulta, linhas, self._ultimos()))
            time.sleep(0.1)

    # ---- the cloud simulator ----------------------------------------------------------

    def sim(self, caminho, corpo=None):
        """GET (or POST with a body) on the simulator; the JSON answer."""
        url = "http://127.0.0.1:%d%s" % (self.porta, caminho)
        dados = None if corpo is None else (corpo if isinstance(corpo, bytes) else corpo.encode())
        with urllib.request.urlopen(urllib.request.Request(url, data=dados), timeout=10) as r:
            return json.loads(r.read().decode("utf-8"))

    def pedidos(self, comando):
        return self.sim("/__sim/requests?comando=%s" % comando)

    def uploads(self):
        return self.sim("/__sim/uploads")

    # ---- files of the program folder --------------------------------------------------

    def ini(self):
        """confg.ini as {section: {key: value}}, keys as written."""
        secoes, atual = {}, None
        caminho = os.path.join(self.prog, "confg.ini")
        if not os.path.exists(caminho):
            return secoes
        with open(caminho, encoding="utf-8", errors="replace") as f:
            for linha in f.read().splitlines():
                if linha.startswith("[") and linha.endswith("]"):
                    atual = secoes.setdefault(linha[1:-1], {})
                elif "=" in linha and atual is not None:
                    k, _, v = linha.partition("=")
                    atual[k] = v
        return secoes

    def abertos_pelo_sistema(self):
        if not os.path.exists(self.abertos):
            return []
        with open(self.abertos) as f:
            return f.read().splitlines()


def verifica(condicao, mensagem, *args):
    if not condicao:
        raise Falha(mensagem % args if args else mensagem)


def igual(atual, esperado, oque):
    if atual != esperado:
        raise Falha("%s: esperava %r, veio %r" % (oque, esperado, atual))


def perto(atual, esperado, oque, tolerancia=0.005):
    if atual is None or abs(float(atual) - float(esperado)) > tolerancia:
        raise Falha("%s: esperava %s, veio %r" % (oque, esperado, atual))
