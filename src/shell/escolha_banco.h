#pragma once
#include "core/escolha_banco.h"

#include <QDialog>
#include <QStringList>
#include <cstdint>

namespace kadrel {

class GradeFlex;

// The database chooser ConectaBanco shows when the INI file lists several
// databases: one row per entry in the grid Grid_Bancos; the chosen row's
// number (from 1) becomes IndiceBanco, -1 when the user chose none. The
// password column stays hidden.
class EscolhaBanco : public QDialog {
    Q_OBJECT
public:
    // The name tests answer it by through DialogosAtuais().Modal.
    static constexpr const char* Nome = NomeEscolhaBanco;

    explicit EscolhaBanco(const QStringList& linhas, QWidget* pai = nullptr);

    GradeFlex* Grid_Bancos;
    int32_t IndiceEscolhido() const { return escolhido_; }
    // Takes the grid's current row (what OK and a double click do).
    void Escolhe();

private:
    int32_t escolhido_ = -1;
};

// Installs the chooser as ConectaBanco's (core/escolha_banco.h).
void InstalaEscolhaBanco();

} // namespace kadrel
