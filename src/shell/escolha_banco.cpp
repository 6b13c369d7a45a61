/*
 * Lists the database entries in a grid and returns the number of the chosen row;
 * InstalaEscolhaBanco installs it as ConectaBanco's chooser. The constructor fills the grid from
 * the given lines. OK or a double click calls Escolhe, which records the current row and accepts.
 * The installed function wraps the dialog in DialogosAtuais().Modal with -1 as the default.
 */
#include "shell/escolha_banco.h"
#include "platform/dialogos.h"
#include "platform/widgets/grade_flex.h"
#include "core/trata_erro.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
// The fourth column, "Senha" in the format string; a width of 0 hides it.
constexpr int ColunaSenha = 3;
}

EscolhaBanco::EscolhaBanco(const QStringList& linhas, QWidget* pai) : QDialog(pai)
{
    setObjectName(QString::fromLatin1(Nome));
    setWindowTitle(u"Selecione o banco de dados"_s);
    Grid_Bancos = new GradeFlex(u"Grid_Bancos"_s, this);
    Grid_Bancos->SetFormatString(u"<Servidor|<Banco de dados|<Usuário|<Senha|<Conexão|<Security"_s);
    Grid_Bancos->SetColWidth(ColunaSenha, 0);
    Grid_Bancos->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Cleared to its title row and one blank row, one row added per entry and
    // the blank row removed again once there are entries.
    Grid_Bancos->SetRows(2);
    for (int c = 0; c < Grid_Bancos->Cols(); ++c)
        Grid_Bancos->SetTextMatrix(1, c, QString());
    for (const QString& l : linhas)
        Grid_Bancos->AddItem(l);
    // With two entries the grid grows from 2 rows to 4, and dropping blank row 1 leaves the
    // entries in rows 1 and 2. With no entries the blank row stays.
    if (Grid_Bancos->Rows() > 2)
        Grid_Bancos->RemoveItem(1);
    Grid_Bancos->setCurrentCell(1, 0);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Conecta(botoes, &QDialogButtonBox::accepted, this, [this] { Escolhe(); });
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Conecta(Grid_Bancos, &GradeFlex::cellDoubleClicked, this, [this] { Escolhe(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid_Bancos);
    layout->addWidget(botoes);
    resize(640, 300);
}

void EscolhaBanco::Escolhe()
{
    const int linha = Grid_Bancos->currentRow();
    // The title row is refused: the dialog stays open and escolhido_ keeps its value.
    if (linha < Grid_Bancos->FixedRows())
        return;
    // Row 0 is the title row, so row n is the n-th entry, counted from 1.
    escolhido_ = linha;
    accept();
}

void InstalaEscolhaBanco()
{
    DefineDialogoEscolhaBanco([](const QStringList& linhas) {
        EscolhaBanco escolha(linhas);
        return DialogosAtuais()
            .Modal(
                QString::fromLatin1(EscolhaBanco::Nome),
                [&] {
                    escolha.exec();
                    // -1 when the user cancelled, because only Escolhe changes escolhido_.
                    return QVariant(escolha.IndiceEscolhido());
                },
                QVariant(-1))
            .toInt();
    });
}

} // namespace kadrel
