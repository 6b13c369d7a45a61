#pragma once
// The demo company in a fresh SQLite file with its VOPA2.INI, in temporary
// folders, scripted dialogs and a simulated program end; the main window is
// made but not loaded.
#include "core/fim_programa.h"
#include "platform/dialogos.h"
#include "shell/mdi_menu.h"
#include "support/pastas_temporarias.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace kadrel {
class CTB_EXP_LANCTO_CONT;
class GLB_GERA_ARQ;
}

namespace kadrel::teste {

class DemoAberto : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The first field of the first row on the shared connection.
    QVariant consulta(const QString& sql);
    // The accounting movement form opened from the menu (the loaded window's)
    // with the first group ticked and March 2025; null when it did not open.
    CTB_EXP_LANCTO_CONT* abreNoMesDoDemo();
    // The fiscal form opened from the menu with March 2025 and the first CFOP;
    // null when it did not open.
    GLB_GERA_ARQ* abreFiscalNoMesDoDemo();

    PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
    EncerramentoSimulado encerramento;
    QString banco;
    std::unique_ptr<MDI_MENU> janela = std::make_unique<MDI_MENU>();
};

} // namespace kadrel::teste
