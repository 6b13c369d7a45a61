// Tab 7: the export date locks of the accounting movement and of the fiscal
// bookkeeping, shown by group and day, and the panel that locks or releases
// a period for chosen branches.
#include "accounting_config/caixa_numerica.h"
#include "accounting_config/valores_config.h"
#include "accounting_config/ctb_conf.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/execucao_form.h"
#include "shell/controles.h"
#include "shell/datas.h"
#include "shell/filiais.h"
#include "shell/progresso.h"
#include "shell/usuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounting_config/disposicao.h"

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace disposicao;

namespace {

// EfetuaBloqueio compares the run button's caption with this text to decide between locking and
// releasing. AbrePainelBloqueio writes "E&fetuar " plus the action, which equals this text only in
// lock mode.
const QString LegendaBloqueio = QStringLiteral("E&fetuar bloqueio");
// Joins the parts of a tree item's key. The click handler splits on "-%-" without the spaces, so
// every part but the first keeps spaces around it, and readers of the parts trim them.
const QString Separador = QStringLiteral(" -%- ");
// Seven columns separated by '|', one for each of the seven cells MostraDatasBloqueio adds per
// row. Column 2, "Bloqueado", is the one made bold for locked days.
const QString FormatoGrade = QStringLiteral(
    "^Data                |^Filial       |^Bloqueado        |<Usuário bloqueio                                |^Data Bloqueio |"
    "<Usuário Desbloqueio                               |>Data Desbloqueio  ");
// The two row backgrounds of the grid. MostraDatasBloqueio switches between them each time the day
// changes from one row to the next.
constexpr qint32 CorClara = 0xC0FFFF;
constexpr qint32 CorAlternada = 0xFFFFC0;

// Trims the text and reads it with LeData, keeping only the date part. An unreadable text, such as
// a blank mask "  /  /    ", gives nullopt, so callers can test for a missing date.
std::optional<QDate> leDia(const QString& t)
{
    const auto d = LeData(t.trimmed());
    if (!d)
        return std::nullopt;
    return d->date();
}
// Formats a day as dd/mm/yyyy, the text shown in the tree and the grid and compared between rows.
QString dia(const QDate& d) { return Formata(d, QStringLiteral("dd/mm/yyyy")); }
// Formats whatever a field holds as a day. A null or empty value gives an empty string, and a
// value no reader understands comes back as its trimmed text rather than as nothing.
QString dia(const QVariant& v)
{
    if (EhVazioOuNulo(v))
        return QString();
    // The drivers hand dates back as dates, date-times or ISO text.
    if (v.typeId() == QMetaType::QDate)
        return dia(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return dia(v.toDateTime().date());
    // Text is tried with the program's own date reader before ISO, so a text already in the
    // display form is read first.
    if (const auto d = LeData(v.toString()))
        return dia(d->date());
    const QDateTime iso = QDateTime::fromString(TextoAparado(v), Qt::ISODateWithMs);
    return iso.isValid() ? dia(iso.date()) : TextoAparado(v);
}

// The joins shared by the tree and the grid; the lock table last.
QString juncao(const QString& tabela)
{
    return QStringLiteral("PRC_GRP_ECON_PRC_FILIAL INNER JOIN PRC_GRP_ECON ON PRC_GRP_ECON_PRC_FILIAL.CD_GRP_ECON ="
                          " PRC_GRP_ECON.CD_GRP_ECON INNER JOIN ")
           + tabela + QStringLiteral(" ON PRC_GRP_ECON_PRC_FILIAL.CD_EMP = ") + tabela
           + QStringLiteral(".CD_EMP AND PRC_GRP_ECON_PRC_FILIAL.CD_FILIAL = ") + tabela + QStringLiteral(".CD_FILIAL");
}

} // namespace

void CTB_CONF::montaAbaBloqueios()
{
    QWidget* p = SSTab1->Pagina(AbaBloqueios);
    MSK_DT_INI = poe<CaixaMascara>(p, "MSK_DT_INI", QStringLiteral("MSK_DT_INI"), QStringLiteral("##/##/####"));
    MSK_DT_FIM = poe<CaixaMascara>(p, "MSK_DT_FIM", QStringLiteral("MSK_DT_FIM"), QStringLiteral("##/##/####"));
    Cmd_Eft_Bloq = poe<QPushButton>(p, "Cmd_Eft_Bloq", QStringLiteral("Efetuar blo&queio"));
    Cmd_Eft_Desb = poe<QPushButton>(p, "Cmd_Eft_Desb", QStringLiteral("Efetuar de&sbloqueio"));
    trvParametroCont->setToolTip(QStringLiteral("Escolha a Conta para Verificação"));
    trvParametroCont->setHeaderHidden(true);
    flxDatasBloqueio->SetFormatString(FormatoGrade);
    CHK_TODAS = poe<QCheckBox>(PFDataControle, "CHK_TODAS", QStringLiteral("Marcar Todas"));
    Label7 = poe<QLabel>(PFDataControle, "Label7");
    MSK_DATA_BLOQ_FIM = poe<CaixaMascara>(PFDataControle, "MSK_DATA_BLOQ_FIM", QStringLiteral("MSK_DATA_BLOQ_FIM"),
                                          QStringLiteral("##/##/####"));
    Label31 = poe<QLabel>(PFDataControle, "Label31");
    CMD_EFETUAR_BLOQUEIO = poe<QPushButton>(PFDataControle, "CMD_EFETUAR_BLOQUEIO", LegendaBloqueio);
    Image1 = poe<QPushButton>(PFDataControle, "Image1", QStringLiteral("X"));

    // Acts only when the index really changes, as remembered in TipoBloqueioAtual. The grid and
    // tree then empty, because both were read from the other kind's table.
    Conecta(CboTipoBlqConta, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice == TipoBloqueioAtual)
            return;
        TipoBloqueioAtual = indice;
        int linhas = 0;
        LimpaGrid(*flxDatasBloqueio, linhas);
        trvParametroCont->clear();
    });
    // The period is checked before anything is read. The tree is then rebuilt for the group
    // clicked, while TrabalhoDoForm holds back a close until the work ends.
    Conecta(LST_GRP_ECO, &ListaItens::Click, this, [this] {
        QString mensagem;
        if (!ValidaData(EstadoDoCore().FilialAtual, MSK_DT_INI->Text(), MSK_DT_FIM->Text(), mensagem))
            return;
        if (LST_GRP_ECO->ListIndex() < 0)
            return;
        const TrabalhoDoForm trabalho(this);
        CursorAmpulheta();
        // Lets the hourglass cursor appear before the query runs.
        DeixaEventosRodarem(this);
        MontaArvoreBloqueios(LST_GRP_ECO->List(LST_GRP_ECO->ListIndex()));
        CursorNormal();
    });
    // Only a branch node's key has four parts (DATA, group, day, branch). Clicks on the root or on
    // a day node therefore stop here.
    Conecta(trvParametroCont, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* no, int) {
        const QString chave = no->data(0, Qt::UserRole).toString();
        const QStringList partes = chave.split(QStringLiteral("-%-"));
        if (chave.size() <= 30 || partes.size() < 4)
            return;
        const TrabalhoDoForm trabalho(this);
        // The day part still carries spaces from the split. It is re-read and formatted again, and
        // the trimmed raw text is used when it cannot be read.
        const auto d = leDia(partes[2]);
        MostraDatasBloqueio(int16_t(ValorNumerico(partes[3])),
                            LST_GRP_ECO->ListIndex() >= 0 ? LST_GRP_ECO->List(LST_GRP_ECO->ListIndex()) : QString(),
                            d ? dia(*d) : partes[2].trimmed());
    });
    Conecta(Cmd_Eft_Bloq, &QPushButton::clicked, this, [this] { AbrePainelBloqueio(true); });
    Conecta(Cmd_Eft_Desb, &QPushButton::clicked, this, [this] { AbrePainelBloqueio(false); });
    Conecta(Image1, &QPushButton::clicked, this, [this] { FechaPainelBloqueio(); });
    // Exactly one group stays selected. Clearing "Marcar Todas" first keeps its toggle from acting
    // on the branches about to be reloaded. A group code of zero or less just empties the branch
    // list. Otherwise the branches of the last selected group load with none marked.
    Conecta(LST_GRP_ECO_BLQ, &ListaItens::Click, this, [this] {
        CHK_TODAS->setChecked(false);
        DesmarcaOutros(*LST_GRP_ECO_BLQ, LST_GRP_ECO_BLQ->ListIndex());
        int marcado = -1;
        for (int i = 0; i < LST_GRP_ECO_BLQ->ListCount(); ++i)
            if (LST_GRP_ECO_BLQ->Selected(i))
                marcado = i;
        if (marcado < 0)
            return;
        const qint32 grupo = LST_GRP_ECO_BLQ->ItemData(marcado);
        if (grupo <= 0) {
            LST_FILIAIS_BLOQ->Clear();
            return;
        }
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] {
            CarregaFiliais(*LST_FILIAIS_BLOQ, int16_t(grupo));
            MarcaTodos(*LST_FILIAIS_BLOQ, 0);
        });
    });
    // MarcaTodos gets -1 when the box is checked and 0 when it is cleared, marking or unmarking
    // every branch.
    Conecta(CHK_TODAS, &QCheckBox::toggled, this,
            [this](bool marcado) { PassaPorCima([&] { MarcaTodos(*LST_FILIAIS_BLOQ, marcado ? -1 : 0); }); });
    Conecta(CMD_EFETUAR_BLOQUEIO, &QPushButton::clicked, this, [this] { EfetuaBloqueio(); });
    // GotFocus of the period boxes: a click too selects the whole date, so that typing replaces it.
    for (QWidget* caixa : {MSK_DT_INI, MSK_DT_FIM, MSK_DATA_BLOQ_INI, MSK_DATA_BLOQ_FIM})
        SelecionaAoEntrar(caixa);
    // The panel's layout is built once here. Its position is computed each time it opens or the
    // page resizes.
    dispoePainelBloqueio();
    // The open panel follows the page when the form is resized (its tabs then may take another row).
    new ReacaoEvento(SSTab1->Pagina(AbaBloqueios), QEvent::Resize, [this] {
        if (PFDataControle->isVisible())
            poePainelBloqueio();
    });
}

void CTB_CONF::dispoePainelBloqueio()
{
    // A widget holds only one layout, so any layout already on the frame is deleted before the new
    // one is made on it.
    delete PFDataControle->layout();
    PFDataControle->setFrameShape(QFrame::Panel);
    PFDataControle->setFrameShadow(QFrame::Raised);
    PFDataControle->setAutoFillBackground(true);
    const auto legenda = [this](const QString& texto) { return new QLabel(texto, PFDataControle); };
    auto* painel = new QVBoxLayout(PFDataControle);

    auto* cabeca = new QHBoxLayout;
    // The title is the frame's own windowTitle, shown bold beside the close button.
    QLabel* titulo = legenda(PFDataControle->windowTitle());
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    cabeca->addWidget(titulo, 1);
    // A fixed size keeps the "X" button from stretching across the header row.
    Image1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cabeca->addWidget(Image1);
    painel->addLayout(cabeca);

    auto* tipo = new QHBoxLayout;
    tipo->addWidget(legenda(u"Tipo de bloqueio"_s));
    tipo->addWidget(CboTipoBloqueio);
    tipo->addStretch(1);
    painel->addLayout(tipo);

    auto* listas = new QGridLayout;
    listas->addWidget(legenda(u"Grupo econômico"_s), 0, 0);
    auto* filiais = new QHBoxLayout;
    filiais->addWidget(legenda(u"Filiais"_s), 1);
    filiais->addWidget(CHK_TODAS);
    listas->addLayout(filiais, 0, 1);
    listas->addWidget(LST_GRP_ECO_BLQ, 1, 0);
    listas->addWidget(LST_FILIAIS_BLOQ, 1, 1);
    listas->setColumnStretch(0, 1);
    listas->setColumnStretch(1, 1);
    listas->setRowStretch(1, 1);
    // Room for a few groups and branches, whatever the page leaves.
    for (ListaItens* l : {LST_GRP_ECO_BLQ, LST_FILIAIS_BLOQ})
        l->setMinimumHeight(l->fontMetrics().height() * 4 + 12);
    painel->addLayout(listas, 1);

    // Both captions as wide as their longer text, so that the boxes stay in place from one mode to the other.
    const auto rotuloData = [](QLabel* l, const QString& maisLonga) {
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(maisLonga) + 4);
    };
    rotuloData(Label7, u"Data inicial p/ desbloqueio"_s);
    rotuloData(Label31, u"Data final p/ desbloqueio"_s);
    auto* datas = new QHBoxLayout;
    for (CaixaMascara* c : {MSK_DATA_BLOQ_INI, MSK_DATA_BLOQ_FIM})
        c->setFixedWidth(c->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 16);
    datas->addWidget(Label7);
    datas->addWidget(MSK_DATA_BLOQ_INI);
    datas->addSpacing(fontMetrics().height());
    datas->addWidget(Label31);
    datas->addWidget(MSK_DATA_BLOQ_FIM);
    datas->addStretch(1);
    // Its caption changes with the mode: as wide as the longer one.
    CMD_EFETUAR_BLOQUEIO->setMinimumWidth(
        CMD_EFETUAR_BLOQUEIO->fontMetrics().horizontalAdvance(u"Efetuar desbloqueio"_s) + 24);
    datas->addWidget(CMD_EFETUAR_BLOQUEIO);
    painel->addLayout(datas);

    // The run's progress bar and the label naming the branch being processed sit at the bottom of
    // the panel.
    painel->addWidget(ProgressBar1);
    painel->addWidget(LblFiial);
}

// Example: a page of 800x600 at (10,40) in the form and a size hint of 500x300. The hint is
// expanded to 600x450 and is within the page, so centred on the page it lands at (110,115).
void CTB_CONF::poePainelBloqueio()
{
    // Over the page of the tabs, inside the form: as large as its controls
    // ask, at least three quarters of the page, never past it.
    QWidget* pagina = SSTab1->Pagina(AbaBloqueios);
    // The page's rectangle in form coordinates, because the panel is the form's child and not the
    // page's.
    const QRect area(pagina->mapTo(this, QPoint(0, 0)), pagina->size());
    const QSize tamanho = PFDataControle->sizeHint()
                              .expandedTo(QSize(area.width() * 3 / 4, area.height() * 3 / 4))
                              .boundedTo(area.size());
    QRect lugar(QPoint(0, 0), tamanho);
    lugar.moveCenter(area.center());
    PFDataControle->setGeometry(lugar);
}

// Rebuilds the tree under a single "DATA" root: one node per day, newest first, and under each day
// one node per branch.
void CTB_CONF::MontaArvoreBloqueios(const QString& Grupo)
{
    PassaPorCima([&] {
        int linhas = 0;
        LimpaGrid(*flxDatasBloqueio, linhas);
    });
    trvParametroCont->clear();
    auto* raiz = new QTreeWidgetItem(trvParametroCont, {QStringLiteral("DATA")});
    raiz->setData(0, Qt::UserRole, QStringLiteral("DATA"));
    PassaPorCima([&] {
        // Index 0 of the tab's kind box reads the accounting table. Any other index reads the
        // fiscal one, whose day column is DT_EXP.
        const bool contabil = CboTipoBlqConta->currentIndex() == 0;
        const QString tabela = contabil ? QStringLiteral("CTB_CONTROLE_EXPORTACAO") : QStringLiteral("CTB_EXP_CTR");
        const QString campoDia = tabela + (contabil ? QStringLiteral(".DT_EXPORT") : QStringLiteral(".DT_EXP"));
        // The group name goes in quoted by the dialect, so a name with an apostrophe still forms a
        // valid literal.
        QString condicao = CondicaoEmpresa(tabela) + QStringLiteral(" AND PRC_GRP_ECON.NM_GRP_ECON = ")
            + dialeto::TextoSql(Grupo);
        const auto inicio = leDia(MSK_DT_INI->Text());
        const auto fim = leDia(MSK_DT_FIM->Text());
        // The period narrows the rows only when both boxes hold a readable date. Otherwise every
        // day of the group is listed.
        if (inicio && fim)
            condicao += QStringLiteral(" AND ") + campoDia + QStringLiteral(" BETWEEN ") + FormataDataBanco(QVariant(*inicio))
                        + QStringLiteral(" AND ") + FormataDataBanco(QVariant(*fim));
        ado::Recordset rs;
        if (!SelecionaRegistros(rs, juncao(tabela),
                                tabela + QStringLiteral(".CD_FILIAL, ") + campoDia
                                    + QStringLiteral(" AS DT_EXPORT, PRC_GRP_ECON.NM_GRP_ECON"),
                                condicao, campoDia + QStringLiteral(" DESC, ") + tabela + QStringLiteral(".CD_FILIAL")))
            return;
        QHash<QString, QTreeWidgetItem*> dias;
        // A day holds several fiscal rows of one branch (one per export type): the branch once.
        QSet<QString> filiais;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QString d = dia(rs.Fields(QStringLiteral("DT_EXPORT")).Value());
            const QString chaveDia = QStringLiteral("DATA") + Separador + Grupo + Separador + d;
            // A reference into the hash: operator[] inserts a null pointer for a new day, and it
            // is filled in just below, so each day gets one node.
            QTreeWidgetItem*& noDia = dias[chaveDia];
            if (!noDia) {
                noDia = new QTreeWidgetItem(raiz, {d});
                noDia->setData(0, Qt::UserRole, chaveDia);
            }
            // Branch codes are shown with two digits, as in the grid.
            const QString filial = Formata(rs.Fields(QStringLiteral("CD_FILIAL")).Value(), QStringLiteral("00"));
            const QString chaveFilial = chaveDia + Separador + filial;
            if (filiais.contains(chaveFilial))
                continue;
            filiais.insert(chaveFilial);
            auto* noFilial = new QTreeWidgetItem(noDia, {filial});
            noFilial->setData(0, Qt::UserRole, chaveFilial);
        }
    });
    // Every day is opened so its branches show without a click.
    trvParametroCont->expandAll();
}

// Fills the grid with the rows of one branch and one day of the group, in the lock table of the
// tab's current kind.
void CTB_CONF::MostraDatasBloqueio(int16_t CodFilial, const QString& Grupo, const QString& Dia)
{
    PassaPorCima([&] {
        int linhas = 0;
        LimpaGrid(*flxDatasBloqueio, linhas);
    });
    PassaPorCima([&] {
        const bool contabil = CboTipoBlqConta->currentIndex() == 0;
        const QString tabela = contabil ? QStringLiteral("CTB_CONTROLE_EXPORTACAO") : QStringLiteral("CTB_EXP_CTR");
        const QString t = tabela + QLatin1Char('.');
        const QString campoDia = t + (contabil ? QStringLiteral("DT_EXPORT") : QStringLiteral("DT_EXP"));
        // The fiscal table's columns are aliased to the accounting names, so the loop below reads
        // one set of names for both kinds. Its user codes are made 0 when NULL.
        const QString campos = contabil
            ? t + QStringLiteral("CD_FILIAL, ") + campoDia + QStringLiteral(" AS DT_EXPORT, ") + t
                + QStringLiteral("LIBERADO, ") + t + QStringLiteral("CD_USU_FECHAMENTO, ") + t
                + QStringLiteral("DT_FECHAMENTO, ") + t + QStringLiteral("CD_USU_LIBERACAO, ") + t
                + QStringLiteral("DT_LIBERACAO, PRC_GRP_ECON.NM_GRP_ECON")
            : t + QStringLiteral("CD_FILIAL, ") + campoDia + QStringLiteral(" AS DT_EXPORT, ") + t
                + QStringLiteral("LIBERADO, COALESCE(") + t + QStringLiteral("CD_USU, 0) AS CD_USU_FECHAMENTO, ") + t
                + QStringLiteral("DT_CAD AS DT_FECHAMENTO, COALESCE(") + t
                + QStringLiteral("CD_USU_LIBERACAO, 0) AS CD_USU_LIBERACAO, ") + t
                + QStringLiteral("DT_CAD_LIBERACAO AS DT_LIBERACAO, PRC_GRP_ECON.NM_GRP_ECON");
        const auto d = leDia(Dia);
        // An unreadable day leaves the grid empty, since it was already cleared above.
        if (!d)
            return;
        ado::Recordset rs;
        if (!SelecionaRegistros(rs, juncao(tabela), campos,
                                CondicaoEmpresa(tabela) + QStringLiteral(" AND ") + t + QStringLiteral("CD_FILIAL = ")
                                    + QString::number(CodFilial) + QStringLiteral(" AND PRC_GRP_ECON.NM_GRP_ECON = ")
                                    + dialeto::TextoSql(Grupo) + QStringLiteral(" AND ") + campoDia
                                    + QStringLiteral(" = ") + FormataDataBanco(QVariant(*d)),
                                campoDia + QStringLiteral(" DESC, ") + t + QStringLiteral("CD_FILIAL"))) {
            flxDatasBloqueio->Refresh();
            return;
        }
        // Gives the user's name for a code column, or an empty cell when the code is NULL, zero or
        // negative.
        auto usuario = [&](const char* campo) {
            // A day never released has no releasing user (NULL).
            const QVariant v = rs.Fields(QString::fromLatin1(campo)).Value();
            const qint32 codigo = EhVazioOuNulo(v) ? 0 : ParaLong(v);
            return codigo > 0 ? NomeUsuario(codigo) : QString();
        };
        qint32 cor = CorClara;
        QString diaAnterior;
        bool primeira = true;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QString diaLinha = dia(rs.Fields(QStringLiteral("DT_EXPORT")).Value());
            // The colour changes only between rows of different days. The first row keeps
            // CorClara.
            if (!primeira && diaLinha != diaAnterior)
                cor = cor == CorClara ? CorAlternada : CorClara;
            primeira = false;
            diaAnterior = diaLinha;
            // As the lock check reads it: only 'N' locks, a NULL is released.
            const bool bloqueado = TextoAparado(rs.Fields(QStringLiteral("LIBERADO")).Value()) == QStringLiteral("N");
            const QStringList celulas = {
                diaLinha, Formata(rs.Fields(QStringLiteral("CD_FILIAL")).Value(), QStringLiteral("00")),
                bloqueado ? QStringLiteral("Sim") : QStringLiteral("Não"), usuario("CD_USU_FECHAMENTO"),
                dia(rs.Fields(QStringLiteral("DT_FECHAMENTO")).Value()), usuario("CD_USU_LIBERACAO"),
                dia(rs.Fields(QStringLiteral("DT_LIBERACAO")).Value())};
            flxDatasBloqueio->AddItem(celulas.join(QLatin1Char('\t')));
            // AddItem appends, so the new row is the grid's last.
            const int linha = flxDatasBloqueio->Rows() - 1;
            PintaLinhaGrid(*flxDatasBloqueio, cor, linha, 0);
            if (bloqueado) {
                // The bold applies to the current cell, so row and column are set to the
                // "Bloqueado" cell first.
                flxDatasBloqueio->SetRow(linha);
                flxDatasBloqueio->SetCol(2);
                flxDatasBloqueio->SetCellFontBold(true);
            }
        }
        flxDatasBloqueio->RemoveItem(1);
        flxDatasBloqueio->Refresh();
    });
}

// Paints the background of one row from PrimeiraColuna to the last column, cell by cell. The
// current row is then put back, while the current column is left at the last one.
void CTB_CONF::PintaLinhaGrid(GradeFlex& Grade, qint32 Cor, int Linha, int PrimeiraColuna)
{
    PassaPorCima([&] {
        const int linhaAtual = Grade.Row();
        Grade.SetRow(Linha);
        for (int c = PrimeiraColuna; c < Grade.Cols(); ++c) {
            Grade.SetCol(c);
            Grade.SetCellBackColor(Cor);
        }
        Grade.SetRow(linhaAtual);
    });
}

// Clears the panel's fields and captions it for the mode, then disables the tabs so that only the
// panel can be used. The group list is unmarked and the branch list emptied, so each run starts
// with nothing chosen.
void CTB_CONF::AbrePainelBloqueio(bool Bloqueio)
{
    CHK_TODAS->setChecked(false);
    // A blank mask, which leDia reads as no date.
    MSK_DATA_BLOQ_INI->SetText(QStringLiteral("  /  /    "));
    MSK_DATA_BLOQ_FIM->SetText(QStringLiteral("  /  /    "));
    SSTab1->setEnabled(false);
    PassaPorCima([&] { MarcaTodos(*LST_GRP_ECO_BLQ, 0); });
    LST_FILIAIS_BLOQ->Clear();
    const QString acao = Bloqueio ? QStringLiteral("bloqueio") : QStringLiteral("desbloqueio");
    CMD_EFETUAR_BLOQUEIO->setText(QStringLiteral("E&fetuar ") + acao);
    Label7->setText(QStringLiteral("Data inicial p/ ") + acao);
    Label31->setText(QStringLiteral("Data final p/ ") + acao);
    // The panel, a child of the form, stays usable while the tabs are disabled.
    poePainelBloqueio();
    PFDataControle->raise();
    PFDataControle->show();
    // Both buttons are hidden while the panel is open, so it cannot be reopened in the other mode.
    // FechaPainelBloqueio shows them again.
    Cmd_Eft_Bloq->hide();
    Cmd_Eft_Desb->hide();
}

void CTB_CONF::FechaPainelBloqueio()
{
    PFDataControle->hide();
    SSTab1->setEnabled(true);
    Cmd_Eft_Bloq->show();
    Cmd_Eft_Desb->show();
}

void CTB_CONF::EfetuaBloqueio()
{
    // A close during the run or its messages is done once the run has ended.
    const TrabalhoDoForm trabalho(this);
    // The bar and the branch are the run's from here: set at the pace like its steps.
    progresso::Texto(LblFiial, QString());
    progresso::Valor(ProgressBar1, 0);
    QString mensagem;
    // On a failed check nothing further runs, and the bar and branch label stay cleared.
    if (!ValidaData(EstadoDoCore().FilialAtual, MSK_DATA_BLOQ_INI->Text(), MSK_DATA_BLOQ_FIM->Text(), mensagem))
        return;
    const auto inicio = leDia(MSK_DATA_BLOQ_INI->Text());
    const auto fim = leDia(MSK_DATA_BLOQ_FIM->Text());
    // A blank end date passes the validation: the period is then the start day.
    const QDate ultimo = fim ? *fim : *inicio;
    // Today is the server's date, the one the lock and release dates get.
    std::optional<QDate> hoje;
    // LimiteDeErro returning false ends the run. A server date that cannot be read falls back
    // below to the machine's date.
    if (!LimiteDeErro([&] { hoje = leDia(FormataDataBanco(std::nullopt, -1)); }))
        return;
    // Example: with today the 10th, a period ending on the 9th runs, and one ending on the 10th is
    // refused. Only days already past can be locked or released.
    if (ultimo >= hoje.value_or(QDate::currentDate())) {
        MsgInconsistencia(QStringLiteral("Data final de bloqueio igual ou superior a data atual.\r\n Bloqueio não será realizado!"));
        return;
    }
    if (LST_FILIAIS_BLOQ->SelCount() == 0) {
        MsgAdvertencia(QStringLiteral("Escolha no mínimo uma filial para iniciar bloqueio."));
        PoeFoco(LST_FILIAIS_BLOQ);
        return;
    }
    // The run's mode comes from the caption AbrePainelBloqueio set.
    const bool bloqueia = CMD_EFETUAR_BLOQUEIO->text() == LegendaBloqueio;
    // The panel's own kind box decides the table, not the tab's CboTipoBlqConta.
    const bool contabil = CboTipoBloqueio->currentIndex() == 0;
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    // Tells the error handler whether a transaction is open to be undone.
    bool aberta = false;
    PassaPorCima(
        [&] {
            CursorAmpulheta();
            // A server that does not answer has been told of: nothing to save on.
            if (!ReabreConexaoSeCaiu()) {
                CursorNormal();
                return;
            }
            // Another program's lock is waited for at most the minute a run waits.
            const ado::EsperaUnicaBloqueio espera;
            conexao.BeginTrans();
            aberta = true;
            // Example: a period from the 1st to the 10th gives 9, so the bar spans 0..9 over ten
            // days. A single day gives 0, and the range becomes 0..1.
            const qint64 dias = inicio->daysTo(ultimo);
            const int maximo = dias > 0 ? int(dias) : 1;
            progresso::Faixa(ProgressBar1, 0, maximo);
            const QString usuario = QString::number(EstadoDoCore().UsuarioAtual);
            // The bar and the branch are shown at the display's pace, not per day.
            int passo = 0;
            for (int i = 0; i < LST_FILIAIS_BLOQ->ListCount(); ++i) {
                if (!LST_FILIAIS_BLOQ->Selected(i))
                    continue;
                const qint32 filial = LST_FILIAIS_BLOQ->ItemData(i);
                progresso::Texto(LblFiial, QStringLiteral("Filial.: ") + CabecalhoFilial(1, filial));
                DeixaEventosRodarem(this);
                // The start and end days are both included.
                for (QDate d = *inicio; d <= ultimo; d = d.addDays(1)) {
                    const QString literal = FormataDataBanco(QVariant(d));
                    // This `hoje` hides the outer one inside the loop. It is the server-date
                    // literal written as the lock or release date.
                    const QString hoje = FormataDataBanco();
                    const QString chave = CondicaoEmpresa() + QStringLiteral(" AND CD_FILIAL = ")
                        + QString::number(filial);
                    // In lock mode, a true answer from SelecionaRegistros for the day sends the
                    // run to the update and a false one to inserting a locked row. In release mode
                    // the update always runs, setting 'S'. A lock on an existing row also writes
                    // the releasing user and date.
                    if (contabil) {
                        const QString condicao = chave + QStringLiteral(" AND DT_EXPORT = ") + literal;
                        ado::Recordset rs;
                        const bool existe = bloqueia
                            && SelecionaRegistros(rs, QStringLiteral("CTB_CONTROLE_EXPORTACAO"),
                                                  QStringLiteral("LIBERADO"), condicao);
                        if (bloqueia && !existe)
                            InsereRegistro(QStringLiteral("CTB_CONTROLE_EXPORTACAO"),
                                           {QStringLiteral("CD_EMP"), QStringLiteral("CD_FILIAL"),
                                            QStringLiteral("DT_EXPORT"), QStringLiteral("LIBERADO"),
                                            QStringLiteral("CD_USU_FECHAMENTO"), QStringLiteral("DT_FECHAMENTO")},
                                           {EmpresaSql(), QString::number(filial), literal, QStringLiteral("'N'"),
                                            usuario, hoje});
                        else
                            AlteraRegistro(QStringLiteral("CTB_CONTROLE_EXPORTACAO"),
                                           {QStringLiteral("LIBERADO"), QStringLiteral("CD_USU_LIBERACAO"),
                                            QStringLiteral("DT_LIBERACAO")},
                                           {bloqueia ? QStringLiteral("'N'") : QStringLiteral("'S'"), usuario, hoje},
                                           condicao);
                    } else if (bloqueia) {
                        // The fiscal lock is left to RegistraExportacao with type 0, the same
                        // TP_EXP that a fiscal release below touches.
                        RegistraExportacao(filial, dia(d), 0);
                    } else {
                        const QString condicao = chave + QStringLiteral(" AND DT_EXP = ") + literal
                            + QStringLiteral(" AND TP_EXP = 0");
                        ado::Recordset rs;
                        // A fiscal day with no type-0 row is skipped when releasing: nothing is
                        // inserted.
                        if (SelecionaRegistros(rs, QStringLiteral("CTB_EXP_CTR"), QStringLiteral("LIBERADO"), condicao))
                            AlteraRegistro(QStringLiteral("CTB_EXP_CTR"),
                                           {QStringLiteral("LIBERADO"), QStringLiteral("DT_CAD_LIBERACAO"),
                                            QStringLiteral("CD_USU_LIBERACAO")},
                                           {QStringLiteral("'S'"), hoje, usuario}, condicao);
                    }
                    // The bar rises by one per day and goes back to 0 once it has reached
                    // `maximo`.
                    passo = passo >= maximo ? 0 : passo + 1;
                    progresso::Valor(ProgressBar1, passo);
                    DeixaEventosRodaremNaVez(this);
                }
                // Each branch starts its bar again from zero.
                passo = 0;
                progresso::Valor(ProgressBar1, 0);
            }
            // Every chosen branch and day is saved in this one transaction. The success message
            // comes only after the commit.
            conexao.CommitTrans();
            aberta = false;
            MsgInformacao(bloqueia ? QStringLiteral("Bloqueio efetuado com sucesso !")
                                   : QStringLiteral("Desbloqueio efetuado com sucesso !"));
            progresso::Texto(LblFiial, QString());
            progresso::Valor(ProgressBar1, 0);
            CursorNormal();
        },
        [&] {
            // Rolled back only when the failure came with the transaction open.
            TrataErro(ErroAtual(), {.desfazTransacao = aberta});
        });
}

} // namespace kadrel
