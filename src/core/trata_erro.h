#pragma once
#include "platform/erro.h"

#include <QString>
#include <cstdint>
#include <exception>

namespace kadrel {

// The one error handler: shows the error dialog GLB_ERR_SIST for the error
// being handled with the buttons the caller offers, optionally rolling back
// the shared connection's transaction first. True for Repetir and Par.Conexão
// (then *SolicitaConexao = -1), false for Cancelar, the close box and error
// 438 (no dialog). Abortar ends the program.
bool TrataErro(const Erro& erro, int16_t OfereceCancelar, int16_t OfereceRepetir,
               int16_t DesfazTransacao, int16_t* SolicitaConexao, int16_t OfereceConexao,
               const QString& NomeTela);

// For a catch-all: turns the current exception (std::current_exception) into
// the runtime error the handler shows.
Erro ErroAtual();

} // namespace kadrel
