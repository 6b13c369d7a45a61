#pragma once
#include "platform/ado.h"

#include <QStringList>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

namespace kadrel {


// The data layer: statements built from the shared SQL parts (or a ready
// text), run on the shared connection after ConectaBanco, logged to the trace
// log and kept in UltimoSql. Flags: any value other than 0 means yes.

bool SelecionaRegistros(ado::Recordset& Registros, const QString& Tabela, const QString& Campos,
                        const QString& Condicao = {}, const QString& Ordem = {}, int16_t Reservado = 0,
                        int16_t SemTempoLimite = 0, const QString& SqlPronto = {},
                        int16_t SomentePrimeiro = 0);

// True when the last SelecionaRegistros failed (its error was shown), false
// when it ran, rows or none: a caller tells "no rows" only after the latter.
bool SelecaoFalhou();

// A ready selection (SqlPronto) the run will ask SelecionaRegistros for
// later, read ahead where the run reads ahead (core/leituras_antecipadas.h);
// antes/depois: session settings around it. TextoDaSelecao: the text it runs.
void AntecipaSelecao(const QString& SqlPronto, int16_t SemTempoLimite, const QStringList& antes = {},
                     const QStringList& depois = {});
QString TextoDaSelecao(const QString& SqlPronto);
// The same for a selection made of the search parts.
void AntecipaSelecao(const QString& Tabela, const QString& Campos, const QString& Condicao, const QString& Ordem,
                     int16_t SemTempoLimite);

// A selection joining several tables that the server takes in the order
// written: PostgreSQL's planner, left to choose, takes longer to weigh the
// orders than to run the read. Read ahead with the setting on the reading
// connection; run here inside a JuncoesNaOrdem of its text, which sets it on
// the program's connection for its life (not when the read ahead has the
// rows) and gives the server back its own choice after the read, failed or not.
void AntecipaSelecaoNaOrdem(const QString& SqlPronto, int16_t SemTempoLimite);
class JuncoesNaOrdem {
public:
    explicit JuncoesNaOrdem(const QString& SqlPronto);
    ~JuncoesNaOrdem();
    JuncoesNaOrdem(const JuncoesNaOrdem&) = delete;
    JuncoesNaOrdem& operator=(const JuncoesNaOrdem&) = delete;

private:
    bool ligado_ = false;
};

bool InsereRegistro(const QString& Tabela, const QVariantList& NomesCampos,
                    const QVariantList& ValoresCampos, int16_t MantemCaixa = 0,
                    int16_t SemTempoLimite = 0, const QString& SqlPronto = {});

bool AlteraRegistro(const QString& Tabela, const QVariantList& NomesCampos,
                    const QVariantList& ValoresCampos, const QString& Condicao,
                    long* RegistrosAfetados = nullptr, int16_t SemTempoLimite = 0,
                    int16_t MantemCaixa = 0);

// Updates NomesCampos of the row Condicao picks; where there is no such row,
// inserts it with the key fields (NomesChave) before NomesCampos. Values are
// SQL literals, as for InsereRegistro and AlteraRegistro. When the selection
// fails (after its own dialog) nothing is written and the answer is false.
bool GravaRegistro(const QString& Tabela, const QString& Condicao, const QVariantList& NomesChave,
                   const QVariantList& ValoresChave, const QVariantList& NomesCampos,
                   const QVariantList& ValoresCampos, int16_t MantemCaixa = 0);

// "CD_EMP = <the session's company>", with the table's or alias's name before
// the column when Tabela is given ("T.CD_EMP = 1").
QString CondicaoEmpresa(const QString& Tabela = {});

bool ExcluiRegistro(const QString& Tabela, const QString& Condicao, int16_t* RetornoExclusao = nullptr,
                    int16_t SemTempoLimite = 0);

// The first field of the first row; Empty (an invalid QVariant) when there is
// no row or the value is Null.
QVariant BuscaValorCampo(const QString& Tabela, const QString& Campo, const QString& Condicao = {},
                         int16_t SqlCompleto = 0, int16_t BloqueiaTabela = 0);

QString ProximaSequencia(const QString& Tabela, const QString& CampoSequencia,
                         const QString& CondicaoSequencia, int16_t Reservado1 = 0,
                         int16_t Reservado2 = 0);

bool ExisteTabela(const QString& NomeTabela);

void GravaLog(const QString& Comando);
void CriaPastaLogs();

// The statements the operations send, built for the database kind TipoBanco:
// the SQL SERVER and MSDE kinds get the text as it has always been sent, the
// other kinds an equivalent (first rows, lock hint).
QString TextoSelecao(const QString& TipoBanco, const QString& Tabela, const QString& Campos,
                     const QString& Condicao, const QString& Ordem, int16_t SomentePrimeiro);
QString TextoInsercao(const QString& Tabela, const QVariantList& NomesCampos, const QVariantList& ValoresCampos,
                      int16_t MantemCaixa);
QString TextoAlteracao(const QString& Tabela, const QVariantList& NomesCampos, const QVariantList& ValoresCampos,
                       const QString& Condicao, int16_t MantemCaixa);
QString TextoExclusao(const QString& Tabela, const QString& Condicao);
QString TextoBuscaValor(const QString& TipoBanco, const QString& Tabela, const QString& Campo,
                        const QString& Condicao, int16_t SqlCompleto, int16_t BloqueiaTabela);
QString TextoCarregaLista(const QString& TipoBanco, const QString& Tabela, const QString& CampoTexto,
                          const QString& CampoDados, const QString& Condicao, const QString& Ordem,
                          int16_t SemDistinct);

// The statement with the values of password columns (SENHA, PASSWORD, PWD ...)
// replaced by asterisks: what the trace log and the error dialog show.
QString OcultaSenhas(const QString& Comando);

} // namespace kadrel
