"""The upload queue's journey: sales concluded with the cloud away reach it by themselves
once it is back. `registrar` adds it to the journeys of jornadas.py, whose steps it uses."""

import time


def registrar(j):
    @j.jornada(ambiente={"ONDAVIA_FILA_ESPERA": "1"}, prazo=240)
    def fila_de_envio(c):
        """Ten sales concluded with the cloud away: each checkout says so and the sale
        stays unsent, with the reason under its row of the sales list (F12). Once the cloud
        is back, no key is pressed: the queue sends them, each once and oldest first,
        within its back-off (first step 1 s here, so at most 30 s between two tries)."""
        j.no_caixa(c)
        c.sim("/__sim/fail?comando=upload_venda&modo=recusar", "")
        vendas = []
        for n in range(10):
            j.registrar(c, (j.ARROZ, j.FEIJAO)[n % 2])
            venda = j.ultima_venda(c)
            marca = c.marca()
            j.concluir_em_dinheiro(c, venda["id"], j.itens(c)[-1]["prod_geral"])
            c.espera("mensagem", "Erro ao conectar-se", desde=marca, prazo=15)
            c.tecla("Return")
            c.espera_foco("Edt_Prod_Busca")
            vendas.append(venda)
        ids = [v["id"] for v in vendas]
        c.espera_sql("select venda_id from venda_envio",
                     lambda l: {r["venda_id"] for r in l} == set(ids),
                     prazo=45, descricao="a falha guardada com cada venda")
        j.igual(len(c.uploads()), 0, "vendas recebidas com a nuvem fora do ar")
        c.tecla("F12")
        c.espera_aba("Tab_Lista")
        c.sossego()
        c.foto("lista_com_falhas")

        marca = c.marca()
        c.sim("/__sim/fail?comando=upload_venda&modo=nenhum", "")
        volta = time.monotonic()
        c.espera_sql("select count(*) n from venda where venda_status=1 and id in (%s)"
                     % ",".join("?" * len(ids)), lambda l: l[0]["n"] == len(ids), tuple(ids),
                     prazo=45, descricao="as vendas enviadas sem tecla nenhuma")
        demora = time.monotonic() - volta
        j.verifica(demora < 30 + 10, "enviadas %.1f s depois da volta da nuvem", demora)
        j.igual([u["numero_venda"] for u in c.uploads()], [v["venda_cod"] for v in vendas],
                "recebidas uma vez cada, da mais antiga à mais nova")
        c.sossego()
        j.verifica(not c.desde(marca, "tecla"), "tecla registrada sem o operador: %s",
                   c.desde(marca, "tecla"))
        j.igual(c.mensagens(marca), [], "caixas mostradas pelo envio em segundo plano")
        j.igual(c.sql("select count(*) n from venda_envio")[0]["n"], 0, "falhas esquecidas")
        j.igual(c.aba(), "Tab_Lista", "aba depois do envio")
        c.foto("lista_enviadas")
