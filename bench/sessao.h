#pragma once
// What the benchmarks that run a form's work in their own process share: the
// core's session opened on the database given, and boxes that answer "Sim".
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/ini.h"

#include <QStringList>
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
