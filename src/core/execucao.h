#pragma once
#include "platform/erro.h"
#include "platform/espera_bloqueio.h"

#include <QtGlobal>
#include <functional>

class QObject;

namespace kadrel {

// A run (an export, the movement generation) under way for the object's life;
// an export's work file is one while it is open. Inside a run, and inside a
// transaction of the shared connection, a read of the data layer that fails
// ends the work: its error dialog offers Cancelar (BuscaValorCampo also
// Repetir, which runs it again), then the error goes on to the run's own frame,
// which ends the run without showing it again (TrataErro knows it was shown);
// a lost connection is reopened at the first command after the run or the
// transaction, never under them. The run also waits once in all for another
// program's lock (ado::EsperaUnicaBloqueio).
class ExecucaoEmCurso {
public:
    ExecucaoEmCurso();
    ~ExecucaoEmCurso();
    ExecucaoEmCurso(const ExecucaoEmCurso&) = delete;
    ExecucaoEmCurso& operator=(const ExecucaoEmCurso&) = delete;

    // A run, or a transaction on the shared connection, is under way.
    static bool Ativa();

private:
    ado::EsperaUnicaBloqueio espera_;
};

// The same for a scope that is no block (ArquivoExportacao): every Inicia is
// followed by one Termina.
//
// A run first tries the shared connection (ReabreConexaoSeCaiu).
void IniciaExecucao();
void TerminaExecucao();

// What a run, a search, a save and a form's read that starts work do first:
// the shared connection to a server is tried, and one the server dropped
// since its last command (a restart, also under a run that failed on it) is
// opened again now, rather than failing the work. Nothing is done inside a
// run or a transaction, nor for an embedded file. False when the connection
// could not be opened again (the user was told): the work then does nothing.
bool ReabreConexaoSeCaiu();

// A command of the user under way (a form's handler) for the object's life;
// the outermost one tries the shared connection first (ReabreConexaoSeCaiu).
// A connection that could not be opened during it is told once: the data
// layer's later statements of the same command fail without a dialog of
// their own, instead of trying (and telling) again.
//
// `origem` is the form (or window) the command comes from. While work holds
// the database (BancoOcupado) a command that is not that work's own
// (RetencaoDoBanco::doTrabalho) does not run: the constructor throws
// ComandoRecusado, which TrataErro passes over without a word. A command is
// a transaction's owner (ado::DonoAtual) with the commands nested in it for
// its own form, and, while it holds the database, every command it lets run.
class ComandoEmCurso {
public:
    explicit ComandoEmCurso(QObject* origem = nullptr);
    ~ComandoEmCurso();
    ComandoEmCurso(const ComandoEmCurso&) = delete;
    ComandoEmCurso& operator=(const ComandoEmCurso&) = delete;
};

// Work that holds the database for the object's life as a run does for the
// other windows (a search that lets the messages run), without a run's
// handling of failed reads.
class BancoRetido {
public:
    BancoRetido();
    ~BancoRetido();
    BancoRetido(const BancoRetido&) = delete;
    BancoRetido& operator=(const BancoRetido&) = delete;
};

// Work holds the database: a run, a BancoRetido, or a transaction of the shared connection.
bool BancoOcupado();

// The number of the error a command refused while work holds the database throws.
inline constexpr int ComandoRecusado = 32760;
// Throws ComandoRecusado when work holds the database and a command from
// `origem` is not its own.
void RecusaSeRetido(QObject* origem);

// What the windows do while work holds the database (the shell installs it):
// `inicio` when work starts holding it (`dono`: the form of the command under
// way then, or none), `fim` when it no longer does, `doTrabalho` whether a
// command from `origem` is the holding work's own.
struct RetencaoDoBanco {
    std::function<void(QObject* dono)> inicio;
    std::function<void()> fim;
    std::function<bool(QObject* origem)> doTrabalho;
};
void InstalaRetencaoDoBanco(RetencaoDoBanco retencao);

// ConectaBanco failed (and said so) for the data layer's statement: inside a
// command, the statement and the command's later ones fail with an error
// TrataErro passes over (the user has heard of it). Outside a command the
// same, for that statement only.
[[noreturn]] void ConexaoRecusada();
// The same without the error: the command's later statements fail so.
void NotaConexaoRecusada();
// True while the current command has had the connection refused.
bool ConexaoRecusadaNoComando();
// A statement about to run on the shared connection: when the command had it
// refused (and told) and it is still closed, the statement fails as
// ConexaoRecusada does, without a dialog of its own.
void FalhaSeRecusadaNoComando();

// Ends the run with an error whose dialog was answered: throws it, and
// TrataErro then passes it over once (ErroJaMostrado).
[[noreturn]] void EncerraExecucao(const Erro& erro);
// True, once, for the error EncerraExecucao threw last.
bool ErroJaMostrado(const Erro& erro);

// A failed statement of the data layer: when the connection was lost under a
// run or a transaction, it is reopened at the next command after them.
void NotaConexaoPerdida(const Erro& erro);
// Called by the data layer's operations first: a connection lost under a run
// that is over is closed here, for ConectaBanco to open it again.
void ReconectaSePerdida();

// The runs' state back to its start (ReiniciaEstadoCore calls it).
void ReiniciaExecucoes();

// The end of a program that ends normally: the clean-ups of the program's end
// run (the shared connection closed, an open transaction rolled back, work files
// of unfinished exports removed) and the core's state goes back to its start,
// while Qt's own state still exists. Called before the application object goes.
void LiberaEstadoCore();

} // namespace kadrel
