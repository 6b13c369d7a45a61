#include "shell/estado.h"

#include "core/dados.h"
#include "core/mensagens.h"

namespace kadrel {

namespace {
// A select through the data layer, its rows handed over as plain rows.
LinhasDados selecionaLinhas(const QString& campos, const QString& tabela, const QString& condicao,
                            const QString& ordem, const QString& sqlPronto)
{
    ado::Recordset rs;
    LinhasDados saida;
    if (!SelecionaRegistros(rs, tabela, campos, condicao, ordem, 0, 0, sqlPronto))
        return saida;
    for (int c = 0; c < rs.FieldCount(); ++c)
        saida.campos << rs.Fields(c).Name();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QVariantList linha;
        for (int c = 0; c < rs.FieldCount(); ++c)
            linha << rs.Fields(c).Value();
        saida.linhas << linha;
    }
    return saida;
}

EstadoShell novoEstado()
{
    EstadoShell e;
    e.ligacoes.selecionaLinhas = &selecionaLinhas;
    e.ligacoes.advertencia = [](const QString& texto) { MsgAdvertencia(texto); };
    e.ligacoes.informacao = [](const QString& texto) { MsgInformacao(texto); };
    return e;
}
} // namespace

EstadoShell& estadoShell()
{
    static EstadoShell estado = novoEstado();
    return estado;
}

void reiniciaEstadoShell() { estadoShell() = novoEstado(); }

} // namespace kadrel
