#pragma once
// The register form on each engine: the test database as the shared
// connection, company, branch and user 1.
#include "support/sessao_teste.h"
#include "suite_components/glb_comum.h"

#include <memory>

namespace kadrel::teste {

class CadastroMotores : public SessaoTeste {
protected:
    void SetUp() override;
    void reiniciaEstado() override;

    // A register configured with the text and loaded (state 1).
    std::unique_ptr<GLB_COMUM> abre(const QString& configuracao);
    // The code typed and the field left: the lookup.
    static void digitaCodigo(GLB_COMUM& form, const QString& codigo);
    // The texts of the message boxes shown so far.
    QStringList textos() const;
    // The grid's rows as "cell|cell|...".
    static QStringList linhasGrade(const GLB_COMUM& form);
};

} // namespace kadrel::teste
