#pragma once
// The fiscal export form on a session of a fresh test database: the form is
// built (not loaded), branch 1 of the fixture rows selected, the period March
// 2025, and the run's file opened on a temporary path by the writer cases.
#include "fiscal_export/glb_gera_arq.h"
#include "shell/sessao_fixture.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace kadrel::teste {

class SessaoFiscal : public TesteSessao {
protected:
    void SetUp() override;
    void TearDown() override;

    // The company, its branches, cities, clients, suppliers, movement and master rows.
    void dadosBase();
    // LST_FILIAL holds branches 1 and 2; `filial` is selected.
    void selecionaFilial(int filial);
    void periodo(const QString& inicio, const QString& fim);
    // Opens the run's file on a temporary path, and ends it returning its bytes.
    void abreArquivo();
    QByteArray concluiArquivo();
    // A golden file of tests/fiscal_export/golden.
    static QByteArray golden(const char* nome);
    // The lines of the file, split at CR LF.
    static QStringList linhas(const QByteArray& bytes);

    std::unique_ptr<GLB_GERA_ARQ> form;
    QString arquivo;
};

} // namespace kadrel::teste
