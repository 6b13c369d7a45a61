#pragma once
// The accounting-movement form with the other accounting systems plugged in,
// on a fresh test database of each engine: group 5 "REDE SUL" (head office 1,
// branch 7), group 6 "SEM MATRIZ" (branch 9) and a March 2024 of movement
// lines holding the layouts' own examples.
#include "../shell/sessao_fixture.h"

#include "accounting_layouts/layouts_contabeis.h"

#include <QStringList>
#include <memory>

namespace kadrel::teste {

class TesteLayouts : public TesteSessao {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the form; the target chosen in the combo.
    CTB_EXP_LANCTO_CONT& abre(const QString& layout = QStringLiteral("Morvane"));
    LayoutsContabeis& layouts() { return static_cast<LayoutsContabeis&>(*form->Layouts); }
    // Ticks the group (which selects all its branches), the kinds and the period.
    void escolhe(int grupo, const QList<int>& movimentos = {2, 16, 18},
                 const QString& inicio = QStringLiteral("01/03/2024"), const QString& fim = QStringLiteral("31/03/2024"));
    // Leaves only these branches selected.
    void soFiliais(const QList<int>& filiais);
    // The general search, then the export of the chosen target.
    void exporta(const QString& layout);
    // The bytes of a file of the export folder ("" when missing).
    QByteArray arquivo(const QString& nome) const;
    // The local path of a file of the export folder (the period's by default).
    QString final(const QString& nome = QStringLiteral("Mov_01032024_a_31032024.txt")) const;
    QStringList textosCaixas() const;

    std::unique_ptr<CTB_EXP_LANCTO_CONT> form;
};

} // namespace kadrel::teste
