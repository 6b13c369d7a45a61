#include "app/demo_dados.h"
#include "core/arquivo_ini.h"
#include "platform/esquema.h"

#include <QFile>

#include <QStringList>

namespace kadrel::demo {

namespace {

void Executa(ado::Conexao& c, const QStringList& comandos)
{
    for (const QString& sql : comandos)
        c.Execute(sql, nullptr, ado::adExecuteNoRecords);
}

} // namespace

void Preenche(ado::Conexao& c, int escala)
{
    Q_UNUSED(escala);   // no movement yet: the master data has one size
    Executa(c, {
        // The company, its economic group and three branches (1 the head office).
        QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'DROGARIA KADREL', 0)"),
        QStringLiteral("INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (1, 'GRUPO KADREL', 0)"),
        QStringLiteral("INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, RZ_FILIAL, TEL, END_FILILAL, CGC,"
                       " ORDEM_LST_FILIAL, STS_FILIAL, ESPECIE_FILIAL, FILIAL_MTZ, FILIAL_MTZ_GRP_ECON) VALUES"
                       " (1, 1, 'KADREL CENTRO', 'CENTRO', 'DROGARIA KADREL LTDA', '(61) 3321-4400',"
                       " 'SCS QUADRA 2 BLOCO C, BRASILIA', '12.345.678/0001-95', 1, 0, 0, 1, 1),"
                       " (1, 2, 'KADREL ASA NORTE', 'ASA NORTE', 'DROGARIA KADREL LTDA', '(61) 3340-1020',"
                       " 'SCLN 308 BLOCO A, BRASILIA', '12.345.678/0002-76', 2, 0, 0, 0, 0),"
                       " (1, 3, 'KADREL TAGUATINGA', 'TAGUATINGA', 'DROGARIA KADREL LTDA', '(61) 3351-7788',"
                       " 'QSA 1 LOTE 5, TAGUATINGA', '12.345.678/0003-57', 3, 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)"),
        // Users: the master (1) sees every branch; a clerk (2) only the head office.
        QStringLiteral("INSERT INTO GLB_GRP_USU (CD_GRP, DS_GRP, TD_PRIV, STS_GRP) VALUES (1, 'ADMINISTRADORES', 1, 0),"
                       " (2, 'CONTABILIDADE', 0, 0)"),
        QStringLiteral("INSERT INTO GLB_USU (CD_USU, CD_CARGO, NM_USU, DBA, SIT, USU_TELE, MASTER) VALUES"
                       " (1, 1, 'MASTER', 1, 0, 0, 1), (2, 2, 'ANA CONTABIL', 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO GLB_USU_GRP (CD_USU, CD_GRP) VALUES (1, 1), (2, 2)"),
        QStringLiteral("INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3), (2, 1, 1)"),
        QStringLiteral("INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 1), (2, 1)"),
        // Structure versions applied to the database.
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3603), (3604), (3605)"),
    });
}

QString Esquema()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"), QStringLiteral("Esquema do banco não encontrado."));
    return QString::fromUtf8(f.readAll());
}

void CriaBanco(const QString& arquivo, int escala)
{
    const QString temporario = arquivo + QStringLiteral(".novo");
    esquema::CriaBancoSQLite(temporario, Esquema());
    try {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + temporario);
        c.BeginTrans();
        Preenche(c, escala);
        c.CommitTrans();
        c.Close();
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"),
                   QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}

void GravaIniDemo(const QString& arquivo)
{
    const QString ini = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");
    const QString secao = QStringLiteral("Banco de Dados");
    GravaIni(secao, QStringLiteral("Nome"), QStringLiteral("SQLITE"), ini);
    GravaIni(secao, QStringLiteral("Servidor"), QStringLiteral("localhost"), ini);
    GravaIni(secao, QStringLiteral("Arquivo Dados"), arquivo, ini);
    GravaIni(secao, QStringLiteral("User Name"), QString(), ini);
    GravaIni(secao, QStringLiteral("Password"), QString(), ini);
    GravaIni(secao, QStringLiteral("Conexao"), QStringLiteral("0"), ini);
    GravaIni(secao, QStringLiteral("Security"), QStringLiteral("0"), ini);
    GravaIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"), ini);
}

} // namespace kadrel::demo
