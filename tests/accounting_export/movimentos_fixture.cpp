/*
 * Helpers shared by the movement export tests, run against an open form. SetUp seeds the economic
 * group and head-office flags after the base setup, linhas writes movement rows straight into
 * CTB_EXP_MOV, and escolhe fills the group, the March 2024 period and the kind selection. exporta
 * then drives the form's search and export and reads back the written file, so it needs escolhe
 * (or an equivalent setup) first.
 */
#include "movimentos.h"

#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "support/grade_textos.h"
#include "platform/widgets/lista_itens.h"

#include <QFile>

namespace kadrel::teste {

void TesteMovimentos::SetUp()
{
    TesteContabil::SetUp();
    // A skipped base setup leaves no database to seed, so the group rows are not inserted.
    if (IsSkipped())
        return;
    executa({QStringLiteral("INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (2, 1, 2)"),
             QStringLiteral("UPDATE PRC_FILIAL SET FILIAL_MTZ_GRP_ECON = 1 WHERE CD_FILIAL IN (1, 3)")});
}

void TesteMovimentos::linhas(const QList<LinhaMov>& ls)
{
    QStringList comandos;
    for (const LinhaMov& l : ls) {
        // A null field becomes SQL NULL; any other text, even empty, is quoted as a literal.
        const auto texto = [](const QString& t) { return t.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(t); };
        // The reduced account is the account text read as an integer, e.g. "1101" gives 1101; text
        // that is not a number gives NULL.
        const auto reduzida = [](const QString& t) {
            bool ok = false;
            const int n = t.toInt(&ok);
            return ok ? QString::number(n) : QStringLiteral("NULL");
        };
        // The accounting branch is 12 for branch 1 and the branch times 100 otherwise, e.g. branch
        // 2 gives 200. Extra columns and values are appended after a comma only when given.
        comandos << QStringLiteral("INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, CD_FILIAL_CONTAB,"
                                   " DT_MOV, CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO, TP_TRANSA, TIPO_LANCTO,"
                                   " CD_CNT, CD_CNT_RED, CD_CNT_DEBITO, CD_CNT_RED_DEBITO, HIST, VLR_LANC, NM_PROCEDURE%1)"
                                   " VALUES (%2, 1, %3, %3, %4, '%5', %6, 'KIND %6', 'OP CRED', 'OP DEB', '%7', '%8',"
                                   " %9, %10, %11, %12, %13, %14, '%15'%16)")
                        .arg(l.colunas.isEmpty() ? QString() : QStringLiteral(", ") + l.colunas)
                        .arg(l.lanc)
                        .arg(l.filial)
                        .arg(l.filial == 1 ? 12 : l.filial * 100)
                        .arg(l.data)
                        .arg(l.movimento)
                        .arg(l.transa, l.tipo, texto(l.contaCred), reduzida(l.contaCred), texto(l.contaDeb),
                             reduzida(l.contaDeb), texto(l.hist))
                        .arg(l.valor, l.procedimento,
                             l.valores.isEmpty() ? QString() : QStringLiteral(", ") + l.valores);
    }
    executa(comandos);
}

void TesteMovimentos::escolhe(const QList<int>& movimentos)
{
    clicaGrupo(1);
    periodo(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    ListaItens& l = *form->LstMovimento;
    // Every item is set, so a kind not asked for ends up deselected.
    for (int i = 0; i < l.ListCount(); ++i)
        l.SetSelected(i, movimentos.contains(l.ItemData(i)));
}

QString TesteMovimentos::caminho(const QString& nome) const
{
    return pastas.unidadeC() + QStringLiteral("/ExportacaoContabil/") + nome;
}

QByteArray TesteMovimentos::exporta(const QString& nome)
{
    form->PesquisarMovimentos();
    form->ExportarArquivo();
    QFile f(caminho(nome));
    // A missing file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TesteMovimentos::linhasGrade() const
{
    return LinhasDaGrade(*form->Flex_Mov_Morvane, 1, 9);
}

} // namespace kadrel::teste
