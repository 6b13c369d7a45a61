#pragma once
#include <QDate>
#include <QString>
#include <cstdint>

// Date validation against the rules a screen switches on, the readers of the
// locks and closings that the suite's modules keep, and the register of the
// fiscal export's day locks. Dates are texts in the user's format
// ("dd/mm/yyyy"); a reader handed a text that is not a date raises error 13.
// The readers fill CamposPesquisa, TabelaPesquisa and CondicaoPesquisa with
// their own query and leave them so; a failing query is answered by the data
// layer, a failing delete or insert raises its error to the caller.
namespace kadrel {

// True when every check passes; otherwise false with the reason in
// MensagemErro. Flags documented "-1" act on -1 alone; DataExata 1 makes the
// export locks look at that one day, any other value at that day and later.
bool ValidaData(int16_t CodFilial, const QString& DataInicial, const QString& DataFinal, QString& MensagemErro,
                int16_t BloqueiaDataFutura = 0, int16_t ValidaFechamentoEstoque = 0,
                int16_t ValidaExportacaoContabil = 0, int16_t ValidaExportacaoFiscal = 0,
                int16_t ValidaConciliacao = 0, int16_t ValidaContasPagar = 0, int16_t ValidaBalanco = 0,
                int16_t TipoMensagem = 0, int16_t BloqueiaDataPassada = 0, int16_t ValidaInicioAtividades = 0,
                int16_t DataExata = 0, int16_t ValidaInventario = 0, int16_t SomenteBalancoConcluido = 0,
                int16_t ExigeDataFutura = 0, int16_t DataPesquisa = 0);

// TipoExportacao 0: the fiscal lock of CTB_EXP_CTR; any other value: the
// accounting lock. The box shown for a lock depends on TipoMensagem (0 to 5).
bool VerificaExportacao(int32_t CodFilial, const QString& Data, int16_t TipoExportacao, int16_t TipoMensagem,
                        const QString& Mensagem, int16_t DataExata);

// The accounting lock of CTB_CONTROLE_EXPORTACAO; branch 0 is the head office.
bool VerificaBloqueioContabil(const QDate& Data, int32_t CodFilial, const QString& Mensagem,
                              int16_t TipoMensagem, int16_t DataExata);

// The month of Data closed for stock; CodFilial 0 becomes FilialAtual and is
// written back.
bool VerificaFechamentoEstoque(const QString& Data, int16_t Silencioso, int16_t TipoMensagem, int32_t& CodFilial);

// A stock balance of FilialAtual on or after Data (finished and after it with
// SomenteBalancoConcluido).
bool VerificaBalanco(const QString& Data, int16_t Silencioso, int16_t TipoMensagem,
                     int16_t SomenteBalancoConcluido);

bool VerificaInventario(int32_t CodFilial, const QString& Data);
bool VerificaConciliacao(const QString& Data);
// Shows its own error box when a blocked due date is found.
bool VerificaVencimentoBloqueado(const QString& Data);
// True when the branch has no start of activities on or before Data.
bool VerificaInicioSistema(int32_t CodFilial, const QString& Data);

// The branch's start of activities as text; "" when unknown.
QString DataInicioFilial(int16_t CodFilial);

// Locks the day of the branch: replaces its CTB_EXP_CTR rows with one locked
// row. Two statements, no transaction of its own.
void RegistraExportacao(int32_t CodFilial, const QString& Data, int16_t TipoExportacao);

} // namespace kadrel
