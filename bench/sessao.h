#pragma once
// What the benchmarks that run a form's work in their own process share: the
// core's session opened on the database given, and boxes that answer "Sim".
#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/ini.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kadrel::bench {

// The session as the program opens it: an INI of its own in `pasta` naming the
// kind, the trace log off, the connection open on `conexao`.
inline EstadoCore& AbreSessao(const QString& tipo, const QString& conexao, const QString& pasta)
{
    auto& e = EstadoDoCore();
    e.ArquivoIni = pasta + QStringLiteral("/VOPA2.INI");
    GravaPerfilPrivado(QStringLiteral("Banco de Dados"), QStringLiteral("Nome"), tipo, e.ArquivoIni);
    GravaPerfilPrivado(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"),
                       e.ArquivoIni);
    e.TipoBanco = tipo;
    e.DelimitadorData = QStringLiteral("'");
    e.DelimitadorHora = QStringLiteral("'");
    e.FormatoDataSql = QStringLiteral("yyyy-mm-dd");
    e.ConexaoBanco = std::make_shared<ado::Conexao>();
    e.ConexaoBanco->CursorLocation = ado::adUseClient;
    e.ConexaoBanco->Open(conexao);
    return e;
}

// The demo company's database (scale 1) made in `pasta`, the program's folders there, and the session open
// on it as company 1, branch 1, user 1.
inline EstadoCore& AbreSessaoDemo(const QTemporaryDir& pasta)
{
    qputenv("KADREL_WINDIR", pasta.filePath(QStringLiteral("windows")).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(QStringLiteral("programa")).toUtf8());
    const QString banco = pasta.filePath(QStringLiteral("demo.db"));
    demo::CriaBanco(banco, 1);
    auto& e = AbreSessao(QStringLiteral("SQLITE"), QStringLiteral("Provider=SQLite;Data Source=") + banco,
                         pasta.path());
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    return e;
}

// Every question answered "Sim", the last box kept.
class CaixasSim : public Dialogos {
public:
    int mostraMensagem(const CaixaMensagem& c) override
    {
        ultima = c.texto;
        todas << c.texto;
        return 6;
    }
    QVariant mostraModal(const QString&, const std::function<QVariant()>&, const QVariant& padrao) override
    {
        ++modais;
        return padrao;
    }
    QString ultima;
    QStringList todas; // every box's text, for a caller that empties it
    int modais = 0;    // forms shown (the error dialog among them)
};

} // namespace kadrel::bench
