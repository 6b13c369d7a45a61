#include "core/dados.h"

#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/leituras_antecipadas.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "core/versao_gerada.h"
#include "platform/dialeto.h"
#include "platform/pastas.h"
#include "platform/texto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

const QString TabelaSequencia = u"#TmpRetornoSeq"_s;

// A value of the name/value arrays as it goes into the text; Null and Empty
// add nothing, as in a string concatenation of the runtime.
QString textoDe(const QVariant& v)
{
    if (EhVazio(v) || EhNulo(v))
        return {};
    return TextoPadrao(v);
}

bool vazio(const QVariant& v)
{
    return EhVazio(v) || EhNulo(v) || textoDe(v).isEmpty();
}

bool ehTexto(const QVariant& v, const char16_t* t)
{
    return v.typeId() == QMetaType::QString && v.toString() == QStringView(t);
}

// What every operation does first, on an open connection too: ConectaBanco
// looks for the INI file (a missing one brings up the connection parameters)
// and returns once it finds the connection open. A connection lost under a
// run is reopened here, once that run and any transaction are over.
void garanteConexao()
{
    ReconectaSePerdida();
    ado::Conexao& c = *EstadoDoCore().ConexaoBanco;
    // Refused once in this command, told once: not tried (and told) again.
    FalhaSeRecusadaNoComando();
    // Not opened (the user was told why): the statement has nothing to run on.
    if (!ConectaBanco(c) && c.State() != ado::adStateOpen)
        ConexaoRecusada();
}

// A write of the data layer: a lost connection is noted, the error goes to the caller.
void executaEscrita(ado::Conexao& c, const QString& sql, long* afetados = nullptr)
{
    try {
        c.Execute(sql, afetados, ado::adExecuteNoRecords);
    } catch (const Erro& erro) {
        NotaConexaoPerdida(erro);
        throw;
    }
}

void verificaErrosConexao(ado::Conexao& c)
{
    if (c.Errors().Count() > 0)
        throw Erro(erros::BancoDados, u"Erro banco de dados"_s, c.Errors().Item(0).Description,
                   c.Errors().Item(0).causa, c.Errors().Item(0).nomes);
}

const QString& tipoBanco()
{
    return EstadoDoCore().TipoBanco;
}

bool ehColunaSenha(QString nome)
{
    static const QRegularExpression senha(u"SENHA|PASSWORD|PASSWD|PWD"_s, QRegularExpression::CaseInsensitiveOption);
    return senha.match(nome.trimmed()).hasMatch();
}

QString mascara(const QString& valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty() || v.compare(u"NULL", Qt::CaseInsensitive) == 0)
        return valor;
    return v.startsWith(u'\'') ? u"'****'"_s : u"****"_s;
}

// Top-level items of a comma list that starts at `inicio` (just after "(")
// and ends at the matching ")": their spans, and the position of that ")".
struct Item {
    qsizetype inicio, fim;
};
qsizetype itensLista(const QString& t, qsizetype inicio, QList<Item>& itens)
{
    int nivel = 0;
    bool aspas = false;
    qsizetype comeco = inicio;
    for (qsizetype i = inicio; i < t.size(); ++i) {
        const QChar c = t[i];
        if (aspas) {
            if (c == u'\'')
                aspas = false;   // a doubled quote reopens at once
            continue;
        }
        if (c == u'\'')
            aspas = true;
        else if (c == u'(')
            ++nivel;
        else if (c == u')' && nivel > 0)
            --nivel;
        else if ((c == u',' || c == u')') && nivel == 0) {
            itens.append({comeco, i});
            if (c == u')')
                return i;
            comeco = i + 1;
        }
    }
    return -1;
}

} // namespace

// ---- Statement texts ----------------------------------------------------

QString TextoSelecao(const QString& TipoBanco, const QString& Tabela, const QString& Campos,
                     const QString& Condicao, const QString& Ordem, int16_t SomentePrimeiro)
{
    QString sql = (SomentePrimeiro != 0 ? u"Select top 1 "_s : u"Select "_s) + Campos + u" From "_s + Tabela;
    if (!Condicao.isEmpty())
        sql += u" Where "_s + Condicao;
    if (!Ordem.isEmpty())
        sql += u" Order By "_s + Ordem;
    return dialeto::ReescreveTop(TipoBanco, sql);
}

QString TextoInsercao(const QString& Tabela, const QVariantList& NomesCampos, const QVariantList& ValoresCampos,
                      int16_t MantemCaixa)
{
    QString colunas = u"Insert Into "_s + Tabela + u'(' + textoDe(NomesCampos.value(0));
    QString valores = u") Values ("_s + textoDe(ValoresCampos.value(0));
    for (qsizetype i = 1; i < NomesCampos.size(); ++i) {
        const QVariant& v = ValoresCampos.value(i);
        if (ehTexto(v, u"NULL") || ehTexto(v, u"##") || vazio(v))
            continue;
        colunas += u',' + textoDe(NomesCampos[i]);
        valores += u',' + textoDe(v);
    }
    const QString sql = colunas + valores + u')';
    return MantemCaixa == 0 ? sql.toUpper() : sql;
}

QString TextoAlteracao(const QString& Tabela, const QVariantList& NomesCampos, const QVariantList& ValoresCampos,
                       const QString& Condicao, int16_t MantemCaixa)
{
    QString sql = u"UPDATE "_s + Tabela + u" SET "_s + textoDe(NomesCampos.value(0)) + u" = "_s
        + textoDe(ValoresCampos.value(0));
    for (qsizetype i = 1; i < NomesCampos.size(); ++i) {
        const QVariant& v = ValoresCampos.value(i);
        if (ehTexto(v, u"##") || vazio(v))
            continue;
        sql += u',' + textoDe(NomesCampos[i]) + u" = "_s + textoDe(v);
    }
    if (!Condicao.isEmpty())
        sql += u" Where "_s + Condicao;
    return MantemCaixa == 0 ? sql.toUpper() : sql;
}

QString TextoExclusao(const QString& Tabela, const QString& Condicao)
{
    QString sql = u"DELETE FROM "_s + Tabela;
    if (!Condicao.isEmpty())
        sql += u" WHERE "_s + Condicao;
    return sql;
}

QString TextoBuscaValor(const QString& TipoBanco, const QString& Tabela, const QString& Campo,
                        const QString& Condicao, int16_t SqlCompleto, int16_t BloqueiaTabela)
{
    const QString dica = BloqueiaTabela != 0 ? dialeto::DicaBloqueio(TipoBanco) : QString();
    QString sql;
    if (SqlCompleto != 0) {
        sql = u"Select "_s + Tabela + dica;
    } else {
        sql = u"Select "_s + Campo + u" From "_s + Tabela;
        if (!Condicao.isEmpty())
            sql += dica + u" Where "_s + Condicao;
    }
    return dialeto::ReescreveTop(TipoBanco, sql);
}

QString TextoCarregaLista(const QString& TipoBanco, const QString& Tabela, const QString& CampoTexto,
                          const QString& CampoDados, const QString& Condicao, const QString& Ordem,
                          int16_t SemDistinct)
{
    QString sql = (SemDistinct != 0 ? u"Select  top 32767 "_s : u"Select DISTINCT top 32767 "_s) + CampoTexto;
    if (!CampoDados.isEmpty())
        sql += u',' + CampoDados;
    sql += u" From "_s + Tabela;
    if (!Condicao.isEmpty())
        sql += u" Where "_s + Condicao;
    if (!Ordem.isEmpty())
        sql += u" Order By "_s + Ordem;
    return dialeto::ReescreveTop(TipoBanco, sql);
}

QString OcultaSenhas(const QString& Comando)
{
    QString t = Comando;

    // "SENHA = 'x'" in updates and conditions, "PWD=x" in connection strings.
    static const QRegularExpression atribuicao(
        u"(\\b[\\w.]*(?:SENHA|PASSWORD|PASSWD|PWD)\\w*\\s*=\\s*)('(?:[^']|'')*'|[^\\s,;)]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype de = 0;;) {
        const auto m = atribuicao.match(t, de);
        if (!m.hasMatch())
            break;
        if (t.left(m.capturedStart(0)).count(u'\'') % 2 != 0) {
            de = m.capturedStart(0) + 1;   // inside a text literal
            continue;
        }
        const QString novo = mascara(m.captured(2));
        t.replace(m.capturedStart(2), m.capturedLength(2), novo);
        de = m.capturedStart(2) + novo.size();
    }

    // Inserts: the values at the places of password columns.
    static const QRegularExpression insercao(u"INSERT\\s+INTO\\s+[^\\s(]+\\s*\\("_s,
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression valores(u"^\\s*VALUES\\s*\\("_s, QRegularExpression::CaseInsensitiveOption);
    for (qsizetype de = 0;;) {
        const auto m = insercao.match(t, de);
        if (!m.hasMatch())
            break;
        de = m.capturedEnd(0);
        QList<Item> colunas, itens;
        const qsizetype fimColunas = itensLista(t, m.capturedEnd(0), colunas);
        if (fimColunas < 0)
            break;
        const auto mv = valores.match(QStringView(t).mid(fimColunas + 1));
        if (!mv.hasMatch())
            continue;
        const qsizetype inicioValores = fimColunas + 1 + mv.capturedEnd(0);
        if (itensLista(t, inicioValores, itens) < 0 || itens.size() != colunas.size())
            continue;
        for (qsizetype i = itens.size() - 1; i >= 0; --i) {
            if (!ehColunaSenha(t.mid(colunas[i].inicio, colunas[i].fim - colunas[i].inicio)))
                continue;
            const QString valor = t.mid(itens[i].inicio, itens[i].fim - itens[i].inicio);
            t.replace(itens[i].inicio, valor.size(), mascara(valor));
        }
    }
    return t;
}

// ---- Operations ---------------------------------------------------------

namespace {

int tempoDaSelecao(int16_t SemTempoLimite) { return SemTempoLimite != 0 ? 0 : 500; }

} // namespace

void AntecipaSelecao(const QString& SqlPronto, int16_t SemTempoLimite, const QStringList& antes,
                     const QStringList& depois)
{
    if (LeiturasAntecipadas* a = LeiturasAntecipadas::atual())
        a->antecipa(TextoDaSelecao(SqlPronto), tempoDaSelecao(SemTempoLimite), antes, depois);
}

void AntecipaSelecao(const QString& Tabela, const QString& Campos, const QString& Condicao, const QString& Ordem,
                     int16_t SemTempoLimite)
{
    if (LeiturasAntecipadas* a = LeiturasAntecipadas::atual())
        a->antecipa(TextoSelecao(EstadoDoCore().TipoBanco, Tabela, Campos, Condicao, Ordem, 0),
                    tempoDaSelecao(SemTempoLimite));
}

QString TextoDaSelecao(const QString& SqlPronto)
{
    return dialeto::ReescreveTop(EstadoDoCore().TipoBanco, SqlPronto);
}

namespace {

// The setting's statement where the engine has one and the connection is of it; empty elsewhere.
QString juncoesNaOrdemInicio()
{
    const auto& conexao = EstadoDoCore().ConexaoBanco;
    if (!conexao || conexao->motor() != dialeto::MotorDe(EstadoDoCore().TipoBanco))
        return {};
    return dialeto::JuncoesNaOrdemInicio(EstadoDoCore().TipoBanco);
}

} // namespace

void AntecipaSelecaoNaOrdem(const QString& SqlPronto, int16_t SemTempoLimite)
{
    const QString inicio = juncoesNaOrdemInicio();
    if (inicio.isEmpty())
        AntecipaSelecao(SqlPronto, SemTempoLimite);
    else
        AntecipaSelecao(SqlPronto, SemTempoLimite, {inicio}, {dialeto::JuncoesNaOrdemFim(EstadoDoCore().TipoBanco)});
}

JuncoesNaOrdem::JuncoesNaOrdem(const QString& SqlPronto)
{
    const QString inicio = juncoesNaOrdemInicio();
    if (inicio.isEmpty())
        return;
    if (LeiturasAntecipadas* a = LeiturasAntecipadas::atual(); a && a->emLeitura(TextoDaSelecao(SqlPronto)))
        return;
    EstadoDoCore().ConexaoBanco->Execute(inicio, nullptr, ado::adExecuteNoRecords);
    ligado_ = true;
}

JuncoesNaOrdem::~JuncoesNaOrdem()
{
    if (!ligado_)
        return;
    // A connection that failed under the read keeps its error; the setting goes with the session.
    PassaPorCima([] {
        EstadoDoCore().ConexaoBanco->Execute(dialeto::JuncoesNaOrdemFim(EstadoDoCore().TipoBanco), nullptr,
                                             ado::adExecuteNoRecords);
    });
}

namespace {
bool selecaoFalhou = false;
// The last selection failed on a lost connection, which it then opened again
// without a word.
bool selecaoReconectou = false;
} // namespace

namespace {
// Ends the shared connection's transaction before a dialog waits for the user
// (a failed rollback, on a lost connection, has nothing left to undo); true
// when there was one.
bool desfazTransacaoAberta()
{
    const auto& c = EstadoDoCore().ConexaoBanco;
    if (!c || c->NivelTransacao() == 0)
        return false;
    // Another command's transaction is its owner's to end: the failure reaches it.
    if (c->TransacaoDoAtual())
        PassaPorCima([&] { c->RollbackTrans(); });
    return true;
}
} // namespace

bool SelecaoFalhou()
{
    return selecaoFalhou;
}

bool SelecionaRegistros(ado::Recordset& Registros, const QString& Tabela, const QString& Campos,
                        const QString& Condicao, const QString& Ordem, int16_t, int16_t SemTempoLimite,
                        const QString& SqlPronto, int16_t SomentePrimeiro)
{
    auto& e = EstadoDoCore();
    bool resultado = false;
    selecaoFalhou = false;
    selecaoReconectou = false;
    try {
        garanteConexao();
        e.UltimoSql = SemBrancos(SqlPronto).isEmpty()
            ? TextoSelecao(e.TipoBanco, Tabela, Campos, Condicao, Ordem, SomentePrimeiro)
            : TextoDaSelecao(SqlPronto);
        auto c = e.ConexaoBanco;
        c->CommandTimeout = tempoDaSelecao(SemTempoLimite);
        Registros = ado::Recordset();
        GravaLog(e.UltimoSql);
        if (LeiturasAntecipadas* a = LeiturasAntecipadas::atual(); a && a->toma(e.UltimoSql, Registros))
            c->Errors().Clear();
        else
            Registros.Open(e.UltimoSql, *c, ado::adOpenForwardOnly, ado::adLockReadOnly);
        c->CommandTimeout = 60;
        resultado = !Registros.Eof();
        verificaErrosConexao(*c);
    } catch (const Erro& erro) {
        resultado = false;
        selecaoFalhou = true;
        if (ExecucaoEmCurso::Ativa()) {
            // Rows missing from a run would make a file or a save that looks whole: the
            // run ends after the dialog, and a lost connection waits for the next command.
            // A transaction the run holds ends before the dialog waits for the user.
            NotaConexaoPerdida(erro);
            desfazTransacaoAberta();
            TrataErro(erro, {});
            EncerraExecucao(erro);
        }
        // While a reconnection runs, a selection inside it that fails the same
        // way is reported, not reconnected again (that never ended).
        static bool reconectando = false;
        if (erro.numero() == ado::erros::FalhaGeral && !reconectando) {
            // A lost connection: open it again without bothering the user.
            auto c = e.ConexaoBanco;
            try {
                c->Close();
            } catch (const Erro&) {
            }
            reconectando = true;
            bool aberta = false;
            try {
                aberta = ConectaBanco(*c) && c->State() == ado::adStateOpen;
            } catch (const Erro& outro) {
                reconectando = false;
                TrataErro(outro, {});
            } catch (...) {
                reconectando = false;
                throw;
            }
            reconectando = false;
            // Not opened again (and told): the command's later statements do not try again.
            if (aberta)
                selecaoReconectou = true;
            else
                NotaConexaoRecusada();
        } else {
            TrataErro(erro, {});
        }
    }
    return resultado;
}

bool InsereRegistro(const QString& Tabela, const QVariantList& NomesCampos, const QVariantList& ValoresCampos,
                    int16_t MantemCaixa, int16_t SemTempoLimite, const QString& SqlPronto)
{
    auto& e = EstadoDoCore();
    garanteConexao();
    auto c = e.ConexaoBanco;
    if (!SqlPronto.isEmpty()) {
        // A ready text runs as it is, unlogged, with the connection's time-out.
        e.UltimoSql = SqlPronto;
    } else {
        e.UltimoSql = TextoInsercao(Tabela, NomesCampos, ValoresCampos, MantemCaixa);
        c->CommandTimeout = SemTempoLimite != 0 ? 0 : 500;
        GravaLog(e.UltimoSql);
    }
    executaEscrita(*c, e.UltimoSql);
    verificaErrosConexao(*c);
    return true;
}

bool AlteraRegistro(const QString& Tabela, const QVariantList& NomesCampos, const QVariantList& ValoresCampos,
                    const QString& Condicao, long* RegistrosAfetados, int16_t SemTempoLimite, int16_t MantemCaixa)
{
    auto& e = EstadoDoCore();
    garanteConexao();
    auto c = e.ConexaoBanco;
    e.UltimoSql = TextoAlteracao(Tabela, NomesCampos, ValoresCampos, Condicao, MantemCaixa);
    c->CommandTimeout = SemTempoLimite != 0 ? 0 : 500;
    GravaLog(e.UltimoSql);
    long afetados = 0;
    executaEscrita(*c, e.UltimoSql, &afetados);
    if (RegistrosAfetados)
        *RegistrosAfetados = afetados;
    c->CommandTimeout = 60;
    verificaErrosConexao(*c);
    return true;
}

bool GravaRegistro(const QString& Tabela, const QString& Condicao, const QVariantList& NomesChave,
                   const QVariantList& ValoresChave, const QVariantList& NomesCampos,
                   const QVariantList& ValoresCampos, int16_t MantemCaixa)
{
    ado::Recordset rs;
    const QString campo = NomesChave.isEmpty() ? u"*"_s : NomesChave.first().toString();
    const auto existe = [&] { return SelecionaRegistros(rs, Tabela, campo, Condicao, QString(), 0, 0, QString(), -1); };
    bool achou = existe();
    // A lost connection opened again under the selection: ask once more.
    if (!achou && selecaoFalhou && selecaoReconectou)
        achou = existe();
    // A selection that failed (and said so) tells nothing of the row: an
    // insert then could add the row a second time.
    if (!achou && selecaoFalhou)
        return false;
    if (achou)
        return AlteraRegistro(Tabela, NomesCampos, ValoresCampos, Condicao, nullptr, 0, MantemCaixa);
    return InsereRegistro(Tabela, NomesChave + NomesCampos, ValoresChave + ValoresCampos, MantemCaixa);
}

QString CondicaoEmpresa(const QString& Tabela)
{
    const QString coluna = Tabela.isEmpty() ? u"CD_EMP"_s : Tabela + u".CD_EMP"_s;
    return coluna + u" = "_s + QString::number(EstadoDoCore().EmpresaAtual);
}

bool ExcluiRegistro(const QString& Tabela, const QString& Condicao, int16_t* RetornoExclusao, int16_t SemTempoLimite)
{
    auto& e = EstadoDoCore();
    if (RetornoExclusao)
        *RetornoExclusao = 0;
    garanteConexao();
    auto c = e.ConexaoBanco;
    e.UltimoSql = TextoExclusao(Tabela, Condicao);
    c->CommandTimeout = SemTempoLimite != 0 ? 0 : 500;
    GravaLog(e.UltimoSql);
    executaEscrita(*c, e.UltimoSql);
    c->CommandTimeout = 60;
    verificaErrosConexao(*c);
    return true;
}

QVariant BuscaValorCampo(const QString& Tabela, const QString& Campo, const QString& Condicao, int16_t SqlCompleto,
                         int16_t BloqueiaTabela)
{
    auto& e = EstadoDoCore();
    QVariant resultado;
    ado::Recordset rs;
    // Repetir in the error dialog runs the failed step again.
    int passo = 0;
    for (;;) {
        try {
            if (passo == 0) {
                garanteConexao();
                passo = 1;
            }
            if (passo == 1) {
                e.UltimoSql = TextoBuscaValor(e.TipoBanco, Tabela, Campo, Condicao, SqlCompleto, BloqueiaTabela);
                GravaLog(e.UltimoSql);
                passo = 2;
            }
            if (passo == 2) {
                rs = e.ConexaoBanco->Execute(e.UltimoSql);
                passo = 3;
            }
            if (passo == 3) {
                if (rs.State() == ado::adStateOpen && rs.RecordCount() > 0 && !EhNulo(rs.Fields(0).Value()))
                    resultado = rs.Fields(0).Value();
                passo = 4;
            }
            if (rs.State() == ado::adStateOpen)
                rs.Close();
            return resultado;
        } catch (const Erro& erro) {
            NotaConexaoPerdida(erro);
            // Under a transaction there is nothing to repeat in: it ends before the dialog.
            const bool emExecucao = ExecucaoEmCurso::Ativa();
            const bool transacao = desfazTransacaoAberta();
            if (!TrataErro(erro, {.repetir = !transacao, .tela = QString()})) {
                // A value missing from a run ends the run.
                if (emExecucao)
                    EncerraExecucao(erro);
                return resultado;
            }
            ado::EsperaUnicaBloqueio::Recomeca();
        }
    }
}

QString ProximaSequencia(const QString& Tabela, const QString& CampoSequencia, const QString& CondicaoSequencia,
                         int16_t, int16_t)
{
    auto& e = EstadoDoCore();
    const QString& tipo = tipoBanco();
    QString resultado = u"1"_s;
    // The temporary table lives only on the connection that made it: every
    // statement goes to ConexaoBanco.
    const QString apaga = dialeto::ApagaTabelaTemporaria(tipo, TabelaSequencia);
    e.ConexaoBanco->Execute(apaga, nullptr, ado::adExecuteNoRecords);

    const QString cria = dialeto::CriaTabelaTemporaria(tipo, TabelaSequencia, u"RetValor BIGINT"_s);
    GravaLog(cria);
    e.ConexaoBanco->Execute(cria, nullptr, ado::adExecuteNoRecords);

    const QString executa = dialeto::ExecutaSequencia(tipo, TabelaSequencia, e.EmpresaAtual, Tabela, CampoSequencia,
                                                      CondicaoSequencia);
    GravaLog(executa);
    e.ConexaoBanco->Execute(executa, nullptr, ado::adExecuteNoRecords);

    ado::Recordset rs;
    if (SelecionaRegistros(rs, dialeto::NomeTabelaTemporaria(tipo, TabelaSequencia), u"RetValor"_s, {}, {}, 0, -1)) {
        const QVariant v = rs.Fields(u"RetValor"_s).Value();
        if (!vazio(v))
            resultado = textoDe(v);
    }

    GravaLog(apaga);
    e.ConexaoBanco->Execute(apaga, nullptr, ado::adExecuteNoRecords);
    return resultado;
}

bool ExisteTabela(const QString& NomeTabela)
{
    auto c = EstadoDoCore().ConexaoBanco;
    try {
        if (const QString catalogo = dialeto::ConsultaTabelaNoCatalogo(tipoBanco(), NomeTabela); !catalogo.isEmpty()) {
            ado::Recordset rs = c->Execute(catalogo);
            return !rs.Eof() && !EhNulo(rs.Fields(0).Value());
        }
        c->Execute(dialeto::ReescreveTop(tipoBanco(), u"SELECT TOP 1 1 FROM "_s + NomeTabela));
        return true;
    } catch (const Erro&) {
        return false;
    }
}

// ---- Trace log ----------------------------------------------------------

void CriaPastaLogs()
{
    const QString pasta = PastaPrograma() + u"/Logs"_s;
    if (!QDir(pasta).exists() && !QDir().mkpath(pasta))
        throw Erro(erros::AcessoArquivo, QStringLiteral(KADREL_TITULO), u"Erro de caminho/acesso ao arquivo"_s);
}

namespace {
// The trace-log key; a value too long is shown once for its file, then taken
// for the default (no log) rather than failing every statement.
QString chaveLog()
{
    static QStringList mostrados;
    const QString& ini = EstadoDoCore().ArquivoIni;
    if (mostrados.contains(ini))
        return {};
    try {
        return LeIni(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, ini);
    } catch (const Erro& erro) {
        if (erro.causa() != Causa::ValorLongo)
            throw;
        mostrados.append(ini);
        TrataErro(erro, {});
        return {};
    }
}
} // namespace

void GravaLog(const QString& Comando)
{
    const QString chave = chaveLog();
    const double numero = EhNumerico(chave) ? ParaDouble(chave) : 0;
    // Rounded as CInt rounds: halves to even.
    if (std::nearbyint(numero) == 0)
        return;
    QFile arquivo;
    try {
        CriaPastaLogs();
        const QDateTime agora = QDateTime::currentDateTime();
        arquivo.setFileName(PastaPrograma() + u"/Logs/Kadrel-"_s + QStringLiteral(KADREL_TITULO) + u'-'
                            + agora.toString(u"ddMMyyyy"_s) + u".log"_s);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Erro(erros::AcessoArquivo, QStringLiteral(KADREL_TITULO), u"Erro de caminho/acesso ao arquivo"_s);
        const QString entrada = QString(100, u'-') + u"\r\n"_s + agora.toString(u"yyyy-MM-dd hh:mm:ss"_s)
            + u" - "_s + OcultaSenhas(Comando) + u"\r\n"_s;
        const QByteArray bytes = ParaWindows1252(entrada);
        if (arquivo.write(bytes) != bytes.size())
            throw Erro(erros::AcessoArquivo, QStringLiteral(KADREL_TITULO), u"Erro de caminho/acesso ao arquivo"_s);
        arquivo.close();
    } catch (const Erro& erro) {
        if (arquivo.isOpen())
            arquivo.close();
        MsgInconsistencia(u"Erro ao registrar o log do Sistema."_s + u"\r\n"_s + u"Erro : "_s
                          + QString::number(erro.numero()) + u'-' + erro.descricao());
    }
}

} // namespace kadrel
