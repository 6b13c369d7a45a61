/*
 * Names the database the shared connection reaches and holds a session lock there for the export.
 * BancoAtual builds that name and counts its calls, which VezesBancoAtual reads. TrancaSessao
 * records the name in banco_ and takes a lock under a random key kept in sessao_, where a nonzero
 * value means the lock is held. soltaSessao clears both and gives the lock back.
 */
#include "core/sessao_exportacao.h"
#include "core/arquivo_exportacao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/ado.h"
#include "platform/dialeto.h"
#include "platform/erro.h"

#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace arquivo_interno {

namespace {
std::atomic<qint64> vezesBancoAtual{0};
} // namespace

qint64 VezesBancoAtual()
{
    return vezesBancoAtual;
}

QString BancoAtual()
{
    ++vezesBancoAtual;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    if (conexao.State() != ado::adStateOpen || !conexao.motor())
        return {};
    if (const QString consulta = dialeto::ConsultaIdentidadeBanco(*conexao.motor()); !consulta.isEmpty()) {
        try {
            ado::Recordset rs = conexao.Execute(consulta);
            const QString nome = rs.Eof() ? QString() : rs.Fields(0).Value().toString();
            // The name joins the engine's number and the server's answer: engine 2 and "vendas"
            // give "2;servidor=vendas". No row, or an empty answer, gives an empty name.
            return nome.isEmpty() ? QString() : QString::number(int(*conexao.motor())) + u";servidor="_s + nome;
        } catch (const ProgramaEncerrado&) {
            throw;
        } catch (...) {
            return {};
        }
    }
    QMap<QString, QString> chaves;
    for (const QString& parte : conexao.ConnectionString.split(u';', Qt::SkipEmptyParts))
        chaves.insert(parte.section(u'=', 0, 0).trimmed().toLower(), parte.section(u'=', 1).trimmed());
    QStringList partes{QString::number(int(*conexao.motor()))};
    for (const QString& chave :
         {u"data source"_s, u"dsn"_s, u"initial catalog"_s, u"database"_s, u"server"_s, u"host"_s, u"port"_s}) {
        // All seven keys always appear in this order, empty ones too, so the same settings give
        // the same text whatever their order or case in the connection string.
        QString valor = chaves.value(chave);
        // A data source that names an existing file is given by its canonical path, so two
        // spellings of one file give the same text.
        if (chave == u"data source"_s && QFileInfo(valor).isFile())
            valor = QFileInfo(valor).canonicalFilePath();
        partes << chave + u'=' + valor;
    }
    return partes.join(u';');
}

} // namespace arquivo_interno

using namespace arquivo_interno;

void ArquivoExportacao::TrancaSessao()
{
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    if (sessao_ != 0 || conexao.State() != ado::adStateOpen || !conexao.motor())
        return;
    banco_ = BancoAtual();
    // A key of the run's own: a positive number no other run draws.
    for (int tentativa = 0; sessao_ == 0 && tentativa < 10; ++tentativa) {
        // generate64() >> 2 is below 2^62, so the key runs from 1 to 2^62 and is never 0, the
        // value that means no lock.
        const qint64 chave = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
        const QString toma = dialeto::TomaTrancaSessao(*conexao.motor(), chave);
        // When this engine has no lock statement, nothing is held and no error is raised, though
        // banco_ is already set.
        if (toma.isEmpty())
            return;
        ado::Recordset rs = conexao.Execute(toma);
        // A first field of 1 means the lock was taken; otherwise another key is drawn, up to ten
        // in all.
        if (!rs.Eof() && rs.Fields(0).Value().toLongLong() == 1)
            sessao_ = chave;
    }
    if (sessao_ == 0)
        throw Erro(erros::BancoDados, u"Erro banco de dados"_s, u"Lock of the export's session not taken"_s);
}

void ArquivoExportacao::soltaSessao()
{
    // sessao_ is cleared before anything else, so a second call finds 0 and does nothing; banco_
    // is cleared even when no lock was held.
    const qint64 chave = std::exchange(sessao_, 0);
    banco_.clear();
    if (chave == 0 || !EstadoDoCore().ConexaoBanco)
        return;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    if (conexao.State() != ado::adStateOpen || !conexao.motor())
        return;
    // A lock not given back goes with the session.
    PassaPorCima([&] { conexao.Execute(dialeto::SoltaTrancaSessao(*conexao.motor(), chave)); });
}

} // namespace kadrel
