#include "core/execucao.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/ado.h"
#include "platform/dialeto.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// How many runs are nested, the number of the outermost one and the last
// number given; a connection lost under a run (the number of that run, 0 for
// a transaction outside any); the error a run ended with after its dialog.
struct EstadoExecucoes {
    int ativas = 0;
    int atual = 0;
    int ultima = 0;
    bool reconexaoPendente = false;
    int execucaoDaPerda = 0;
    std::optional<Erro> mostrado;
};

EstadoExecucoes& execucoes()
{
    static EstadoExecucoes e;
    return e;
}

bool conexaoPerdida(const Erro& erro)
{
    return erro.numero() == ado::erros::FalhaGeral || erro.causa() == Causa::ServidorInacessivel
        || erro.causa() == Causa::ConexaoEncerrada;
}

} // namespace

namespace {

// The commands of the user under way, the outermost first: the owner they
// count as (the command a transaction records) and where each came from.
struct Comando {
    quint64 trabalho = 0;
    QPointer<QObject> origem;
};
std::vector<Comando>& pilhaComandos()
{
    static std::vector<Comando> pilha;
    return pilha;
}
quint64 ultimoTrabalho = 0;

// How many commands of the user are nested, and whether the connection was
// refused (and told) during the outermost one.
int comandos = 0;
bool recusadaNoComando = false;

// Work holding the database, as the windows were told; the BancoRetido alive.
bool retido = false;
int retidos = 0;
RetencaoDoBanco& retencao()
{
    static RetencaoDoBanco r;
    return r;
}

bool noFioPrincipal()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Tells the windows when work starts or stops holding the database.
void atualizaRetencao()
{
    if (!noFioPrincipal())
        return;
    const bool agora = BancoOcupado();
    if (agora == retido)
        return;
    retido = agora;
    const auto& r = retencao();
    if (agora) {
        if (r.inicio)
            r.inicio(pilhaComandos().empty() ? nullptr : pilhaComandos().back().origem.data());
    } else if (r.fim) {
        r.fim();
    }
}

// The data layer asks which command runs now, and tells when a transaction begins or ends.
[[maybe_unused]] const bool ganchosInstalados = [] {
    ado::DefineDonoAtual([] { return pilhaComandos().empty() ? quint64(0) : pilhaComandos().back().trabalho; });
    ado::DefineAoMudarTransacoes(atualizaRetencao);
    return true;
}();

void notaRecusa()
{
    if (comandos > 0)
        recusadaNoComando = true;
}

// A server's connection that no longer answers (a restart) is opened again
// before the run starts; an embedded file is never dropped.
void testaConexaoCompartilhada()
{
    const auto& c = EstadoDoCore().ConexaoBanco;
    if (!c || c->NivelTransacao() > 0)
        return;
    // Left closed by an earlier failure: opened now, so that a refusal is told
    // before the work, once.
    if (c->State() != ado::adStateOpen) {
        if (!c->ConnectionString.isEmpty() && (!ConectaBanco(*c) || c->State() != ado::adStateOpen))
            notaRecusa();
        return;
    }
    // The servers whose "SELECT 1" needs no table.
    switch (c->motor().value_or(dialeto::Motor::Outro)) {
    case dialeto::Motor::SqlServer:
    case dialeto::Motor::PostgreSQL: break;
    case dialeto::Motor::SQLite:
    case dialeto::Motor::Access:
    case dialeto::Motor::Oracle:
    case dialeto::Motor::DB2:
    case dialeto::Motor::Outro: return;
    }
    // Not a statement of the work: no hook sees it.
    const bool responde = PassaPorCima([&] {
        const struct Volta {
            ado::Conexao& c;
            int tempo;
            std::function<void(const QString&)> gancho;
            ~Volta()
            {
                c.CommandTimeout = tempo;
                c.AoExecutar = std::move(gancho);
            }
        } volta{*c, std::exchange(c->CommandTimeout, 10), std::exchange(c->AoExecutar, nullptr)};
        c->Execute(u"SELECT 1"_s);
    });
    if (responde)
        return;
    // Opened again now, before the run's work: the run's first command may be
    // one (a transaction, a generation step) that does not open it itself.
    PassaPorCima([&] { c->Close(); });
    if (!ConectaBanco(*c) || c->State() != ado::adStateOpen)
        notaRecusa();
}

void comecaExecucao()
{
    auto& e = execucoes();
    if (e.ativas++ == 0) {
        e.atual = ++e.ultima;
        // A new run: an error of an earlier one is no longer on its way.
        e.mostrado.reset();
        atualizaRetencao();
        testaConexaoCompartilhada();
    }
}

void acabaExecucao()
{
    auto& e = execucoes();
    if (e.ativas > 0 && --e.ativas == 0) {
        e.atual = 0;
        atualizaRetencao();
    }
}

// The lock waits of the runs without a block: one object while any is open.
int semBloco = 0;
std::optional<ado::EsperaUnicaBloqueio>& esperaSemBloco()
{
    static std::optional<ado::EsperaUnicaBloqueio> espera;
    return espera;
}

} // namespace

bool ReabreConexaoSeCaiu()
{
    // Under a run its own start has tried it; a statement may not be reopened under it.
    if (execucoes().ativas > 0)
        return true;
    if (recusadaNoComando)
        return false;
    testaConexaoCompartilhada();
    return !recusadaNoComando;
}

void RecusaSeRetido(QObject* origem)
{
    const auto& r = retencao();
    if (BancoOcupado() && r.doTrabalho && !r.doTrabalho(origem))
        throw Erro(ComandoRecusado, u"Kadrel"_s, u"Comando recusado: outro trabalho ocupa o banco de dados."_s);
}

ComandoEmCurso::ComandoEmCurso(QObject* origem)
{
    RecusaSeRetido(origem);
    // The same owner as the command it runs in when that one holds the
    // database (only its own commands run then) or the form is the same.
    auto& pilha = pilhaComandos();
    const bool mesmoDono = !pilha.empty() && (BancoOcupado() || !origem || pilha.back().origem == origem);
    pilha.push_back({mesmoDono ? pilha.back().trabalho : ++ultimoTrabalho, origem});
    if (comandos++ > 0)
        return;
    recusadaNoComando = false;
    try {
        ReabreConexaoSeCaiu();
    } catch (...) {
        --comandos;
        pilha.pop_back();
        throw;
    }
}

ComandoEmCurso::~ComandoEmCurso()
{
    if (!pilhaComandos().empty())
        pilhaComandos().pop_back();
    if (--comandos == 0)
        recusadaNoComando = false;
}

void InstalaRetencaoDoBanco(RetencaoDoBanco r)
{
    retencao() = std::move(r);
}

BancoRetido::BancoRetido()
{
    ++retidos;
    atualizaRetencao();
}

BancoRetido::~BancoRetido()
{
    --retidos;
    atualizaRetencao();
}

bool BancoOcupado()
{
    return retidos > 0 || ExecucaoEmCurso::Ativa();
}

void ConexaoRecusada()
{
    notaRecusa();
    EncerraExecucao(Erro(ado::erros::OperacaoObjetoFechado, u"Erro banco de dados"_s,
                         u"A operação não é permitida com a conexão fechada."_s));
}

void NotaConexaoRecusada()
{
    notaRecusa();
}

bool ConexaoRecusadaNoComando()
{
    return recusadaNoComando;
}

void FalhaSeRecusadaNoComando()
{
    const auto& c = EstadoDoCore().ConexaoBanco;
    if (recusadaNoComando && c && c->State() != ado::adStateOpen)
        ConexaoRecusada();
}

ExecucaoEmCurso::ExecucaoEmCurso()
{
    comecaExecucao();
}

ExecucaoEmCurso::~ExecucaoEmCurso()
{
    acabaExecucao();
}

bool ExecucaoEmCurso::Ativa()
{
    const auto& c = EstadoDoCore().ConexaoBanco;
    return execucoes().ativas > 0 || (c && c->NivelTransacao() > 0);
}

void IniciaExecucao()
{
    if (semBloco++ == 0)
        esperaSemBloco().emplace();
    comecaExecucao();
}

void TerminaExecucao()
{
    if (semBloco > 0 && --semBloco == 0)
        esperaSemBloco().reset();
    acabaExecucao();
}

void EncerraExecucao(const Erro& erro)
{
    execucoes().mostrado = erro;
    throw erro;
}

bool ErroJaMostrado(const Erro& erro)
{
    auto& m = execucoes().mostrado;
    if (!m || m->numero() != erro.numero() || m->origem() != erro.origem() || m->descricao() != erro.descricao())
        return false;
    m.reset();
    return true;
}

void NotaConexaoPerdida(const Erro& erro)
{
    if (!conexaoPerdida(erro) || !ExecucaoEmCurso::Ativa())
        return;
    auto& e = execucoes();
    e.reconexaoPendente = true;
    e.execucaoDaPerda = e.ativas > 0 ? e.atual : 0;
}

void ReconectaSePerdida()
{
    auto& e = execucoes();
    const auto& c = EstadoDoCore().ConexaoBanco;
    if (!e.reconexaoPendente || !c || c->NivelTransacao() > 0 || (e.ativas > 0 && e.atual == e.execucaoDaPerda))
        return;
    e.reconexaoPendente = false;
    PassaPorCima([&] { c->Close(); });
}

void ReiniciaExecucoes()
{
    auto& e = execucoes();
    const int ativas = e.ativas, atual = e.atual, ultima = e.ultima;
    e = EstadoExecucoes{};
    // Runs under way stay counted: their ends still come.
    e.ativas = ativas;
    e.atual = atual;
    e.ultima = ultima;
    recusadaNoComando = false;
}

} // namespace kadrel
