#pragma once
#include "platform/widgets/linhas_dados.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace kadrel {

// Process-wide state of the shell (user context, main window and controls).
struct EstadoShell {
    // Handle of the popup menu while it is on screen; 0 when none is.
    quintptr MenuContexto = 0;

    // Answers of the supervisor-authorisation dialogs of the rights check
    // (non-zero = authorised); the dialogs set them before they close.
    int16_t AutorizacaoProcedimento = 0;
    int16_t AutorizacaoDesconto = 0;

    // Until the data layer and the message boxes are wired in, the control
    // helpers reach them through these two links.
    struct Ligacoes {
        // Runs a select (the SQL parts, or `sqlPronto` as it stands when not
        // blank) and hands back its rows; no rows when it returns none or fails.
        std::function<LinhasDados(const QString& campos, const QString& tabela, const QString& condicao,
                                  const QString& ordem, const QString& sqlPronto)>
            selecionaLinhas;
        // The warning and the information message boxes.
        std::function<void(const QString&)> advertencia;
        std::function<void(const QString&)> informacao;
    } ligacoes;
};

EstadoShell& estadoShell();
// Back to the start-up values (tests).
void reiniciaEstadoShell();

} // namespace kadrel
