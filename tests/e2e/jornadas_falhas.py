"""Journeys of failures the operator must see, and of what the terminal keeps on its own:
a print that did not go out (or went out in the printer's code page, or to the office
printer), a sale refused on a full disk, and the settings file after a sign-in.
`registrar` adds them to the journeys of jornadas.py, whose steps they use."""

import os
import pwd
import stat
import subprocess
import time

from caixa import CNPJ, Pulada

# An empty PATH for the terminal: no text editor, nor the desktop's "open", is found.
SEM_PROGRAMAS = "/nonexistent-ondavia-bin"


def _impressao(tipo, porta="Imprimir"):
    # The settings of a terminal that asks to print each sale on one printer profile.
    return {"conf": {"imprimir_venda": 1},
            "IMPRESSAO": {"impress_nome001": tipo, "impress_porta001": porta}}


def _pasta_cups_pdf():
    """Where cups-pdf puts the pages of this user's jobs."""
    saida = "${HOME}/PDF"
    try:
        with open("/etc/cups/cups-pdf.conf") as f:
            for linha in f:
                if linha.startswith("Out "):
                    saida = linha[4:].strip()
    except OSError:
        pass
    usuario = pwd.getpwuid(os.getuid())
    return saida.replace("${HOME}", usuario.pw_dir).replace("${USER}", usuario.pw_name)


def _sem_cups_pdf():
    """Why the default printer is not a cups-pdf queue, or None."""
    try:
        padrao = subprocess.run(["lpstat", "-d"], capture_output=True, text=True,
                                timeout=20).stdout
    except (OSError, subprocess.TimeoutExpired):
        return "CUPS não está instalado"
    fila = padrao.partition(":")[2].strip()
    if not fila or "no system default" in padrao:
        return "CUPS sem impressora padrão (scripts/test.sh a cria com cups-pdf)"
    v = subprocess.run(["lpstat", "-v", fila], capture_output=True, text=True, timeout=20).stdout
    if "cups-pdf:" not in v:
        return "a impressora padrão %s não é uma fila cups-pdf" % fila
    return None


def registrar(j):
    def vender_e_imprimir(c, codigo=None):
        """A sale of one item concluded in cash, and Enter on the question to print its
        receipt; the sale and the trace mark from before the conclusion."""
        j.registrar(c, codigo or j.ARROZ)
        venda = j.ultima_venda(c)
        marca = c.marca()
        j.concluir_em_dinheiro(c, venda["id"], j.itens(c)[0]["prod_geral"])
        caixa_de_dialogo(c, "pergunta", "Deseja Imprimir o Cupom", marca)
        c.tecla("Return")
        return venda, marca

    def caixa_de_dialogo(c, evento, padrao, marca, prazo=20):
        """Waits for a question or message box and for its button to hold the keyboard,
        so that the next key reaches it; its text."""
        achado = c.espera(evento, padrao, desde=marca, prazo=prazo)
        c.espera("foco", "^QPushButton ", desde=c.rastro().index(achado, marca))
        return achado[2]

    def mensagem_lida(c, padrao, marca, prazo=20):
        return caixa_de_dialogo(c, "mensagem", padrao, marca, prazo)

    @j.jornada(configuracao=_impressao("Mini-Impressora Térmica"),
               ambiente={"PRINTER": "Ondavia_Sem_Impressora"})
    def impressao_falhou(c):
        """A receipt the print library could not print (CUPS knows no default printer):
        the message says why and what to do, Enter closes it, the sale stays concluded
        and sent, and the next scan goes into the entry."""
        j.no_caixa(c)
        venda, marca = vender_e_imprimir(c)
        mensagem = mensagem_lida(c, "A impressão não foi feita", marca)
        j.verifica("Nenhuma impressora padrão instalada." in mensagem and "F12" in mensagem,
                   "a mensagem não diz por que nem o que fazer: %r", mensagem)
        c.foto("impressao_falhou")
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Busca")
        j.espera_upload(c, venda["venda_cod"])
        j.registrar(c, j.FEIJAO)
        j.igual(j.itens(c)[-1]["prod_cbarra"], j.FEIJAO, "item escaneado depois da mensagem")

    @j.jornada(configuracao=_impressao("Bloco de Notas [.txt]"),
               ambiente={"PATH": SEM_PROGRAMAS})
    def bloco_de_notas_sem_editor(c):
        """"Bloco de Notas" on a machine with no text editor: the operator is told so,
        with the file's path, instead of nothing happening; the sale stays concluded."""
        j.no_caixa(c)
        venda, marca = vender_e_imprimir(c)
        mensagem = mensagem_lida(c, "Nenhum editor de texto foi encontrado", marca)
        j.verifica(os.path.join(c.prog, "PreImpressao.txt") in mensagem,
                   "a mensagem não diz onde está o arquivo: %r", mensagem)
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Busca")
        j.igual(c.abertos_pelo_sistema(), [], "arquivos abertos")
        j.espera_upload(c, venda["venda_cod"])

    @j.jornada(configuracao=_impressao("Mini-Impressora Matricial", "Arquivo"))
    def porta_em_windows_1252(c):
        """A receipt through the port ("Arquivo": the company's report file) goes out in
        Windows-1252, the code page of receipt printers: the same lines as the composed
        receipt, each accent one byte."""
        j.no_caixa(c)
        vender_e_imprimir(c)
        saida = os.path.join(c.prog, CNPJ, "Print_Relatorios.txt")
        c.espera_estado(lambda: os.path.exists(saida) and os.path.getsize(saida) > 0, True,
                        prazo=15, descricao="recibo no arquivo da porta")
        c.sossego()
        with open(os.path.join(c.prog, "PreImpressao.txt"), "rb") as f:
            composto = f.read().decode("utf-8-sig").splitlines()
        with open(saida, "rb") as f:
            enviado = f.read()
        # One byte per accent: "SÃO" is b"S\xc3O", where UTF-8 would send b"S\xc3\x83O".
        linhas = enviado.decode("cp1252").split("\r\n")
        j.igual(linhas[:len(composto)], composto, "linhas enviadas à porta")
        j.verifica(any(ord(ch) > 127 for ch in "".join(composto)),
                   "o recibo não tem acentos para conferir:\n%s", "\n".join(composto))
        j.verifica("ARROZ" in "".join(composto).upper(), "o recibo não traz o item")

    @j.jornada(configuracao=_impressao("Impressora Deskjet/Laser"), prazo=120)
    def impressora_de_escritorio(c):
        """The office printer type prints the receipt through the print library on the
        default printer (a cups-pdf queue here): a page comes out with the sale's item."""
        porque = _sem_cups_pdf()
        if porque:
            raise Pulada(porque)
        pasta = _pasta_cups_pdf()
        antes = set(os.listdir(pasta)) if os.path.isdir(pasta) else set()
        j.no_caixa(c)
        venda, marca = vender_e_imprimir(c)

        def pagina():
            # The new page of this sale: other tests may print on the same queue.
            if not os.path.isdir(pasta):
                return None
            for nome in sorted(set(os.listdir(pasta)) - antes):
                pdf = os.path.join(pasta, nome)
                if not nome.endswith(".pdf") or os.path.getsize(pdf) == 0:
                    continue
                time.sleep(0.3)  # cups-pdf finishes writing
                texto = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                                       text=True, timeout=30).stdout
                if "ARROZ" in texto.upper() and venda["venda_cod"] in texto:
                    os.remove(pdf)
                    return texto
            return None
        fim = time.monotonic() + 60
        while pagina() is None:
            j.verifica(time.monotonic() < fim, "nenhuma página da venda %s em %s",
                       venda["venda_cod"], pasta)
            time.sleep(0.3)
        j.igual(c.desde(marca, "mensagem"), [], "mensagens depois da venda")
        c.espera_foco("Edt_Prod_Busca")

    @j.jornada(disco_empresa="16m")
    def disco_cheio(c):
        """The company's disk full: the scan opens no sale and says so, and nothing is
        kept under no sale; once there is room the same scan rings the item up as usual
        and the sale concludes."""
        j.no_caixa(c)
        c.encher_disco()
        marca = c.marca()
        c.escanear(j.ARROZ)
        mensagem = mensagem_lida(c, "A venda não foi aberta", marca, prazo=15)
        j.verifica("disco está cheio" in mensagem, "a mensagem não diz por quê: %r", mensagem)
        c.foto("disco_cheio")
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Busca")
        c.sossego()
        j.igual(c.sql("select count(*) n from venda")[0]["n"], 0, "vendas com o disco cheio")
        j.igual(c.sql("select count(*) n from venda_produtos")[0]["n"], 0,
                "itens com o disco cheio")

        c.liberar_disco()
        j.registrar(c, j.ARROZ)
        venda = j.ultima_venda(c)
        j.igual([(i["venda_cod"], i["prod_cbarra"]) for i in j.itens(c)],
                [(venda["venda_cod"], j.ARROZ)], "item na venda aberta")
        j.concluir_em_dinheiro(c, venda["id"], j.itens(c)[0]["prod_geral"])
        c.espera_foco("Edt_Prod_Busca")

    @j.jornada
    def configuracao_apos_entrar(c):
        """The settings a concluded sale saves after a sign-in go to the operator's own
        section (never to one without a name); a confg.ini its owner made read-only is
        left as it is, even by a terminal running as root, and the operator reads why."""
        j.no_caixa(c)
        j.registrar(c, j.ARROZ)
        venda = j.ultima_venda(c)
        j.concluir_em_dinheiro(c, venda["id"], j.itens(c)[0]["prod_geral"])
        c.espera_foco("Edt_Prod_Busca")
        ini = c.ini()
        j.verifica("" not in ini, "seção sem nome no confg.ini: %r", ini.get(""))
        secao = {k.lower(): v for k, v in ini.get(j.OPERADOR[0], {}).items()}
        j.verifica(secao.get("usuario_password"), "a seção do operador não tem a senha: %r",
                   secao)

        caminho = os.path.join(c.prog, "confg.ini")
        os.chmod(caminho, 0o444)
        with open(caminho, "rb") as f:
            antes = f.read()
        j.registrar(c, j.FEIJAO)
        venda = j.ultima_venda(c)
        # F3, Enter on the proposed cash, F3: the sale is saved, then the settings are not.
        marca = j.abrir_checkout(c)
        c.tecla("Return")
        c.tecla("F3")
        mensagem = mensagem_lida(c, "Unable to write to", marca)
        j.verifica(caminho in mensagem, "a mensagem não nomeia o arquivo: %r", mensagem)
        c.tecla("Return")
        c.espera("janela-", "Finalizacao", desde=marca)
        j.espera_concluida(c, venda["id"])
        c.espera_foco("Edt_Prod_Busca")
        with open(caminho, "rb") as f:
            j.igual(f.read(), antes, "confg.ini somente leitura")
        j.igual(stat.S_IMODE(os.stat(caminho).st_mode), 0o444, "modo do confg.ini")
        j.espera_upload(c, venda["venda_cod"])
