#include "accounting_layouts/layouts_contabeis.h"

#include "core/configuracao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kadrel {

const QString LayoutsContabeis::PastaExportacao = u"C:\\ExportacaoContabil\\"_s;

namespace {

const QString Morvane = u"Morvane"_s;
const QString Simplificado = u"LayoutSimplificado"_s;
const QString NomeForm = u"CTB_EXP_LANCTO_CONT"_s;
const QString NomeEscolha = u"CboLayoutDestino"_s;

// What a target's file is named after.
struct PeriodoArquivo {
    QDate inicio, fim;
    QString grupo;          // the economic group's name (ALTERDATA)
    int32_t codigoGrupo;    // its code (Prosoft)
};

const QString& pasta() { return LayoutsContabeis::PastaExportacao; }

QString arquivoPeriodo(const PeriodoArquivo& p)
{
    return pasta() + u"Mov_"_s + p.inicio.toString(u"ddMMyyyy"_s) + u"_a_"_s + p.fim.toString(u"ddMMyyyy"_s)
        + u".txt"_s;
}

QString arquivoKadrel(const PeriodoArquivo& p)
{
    return pasta() + u"Mov_"_s + p.inicio.toString(u"ddMMyy"_s) + u".txt"_s;
}

QString arquivoFortes(const PeriodoArquivo& p)
{
    return pasta() + u"Movimento"_s + p.inicio.toString(u"ddMMyy"_s) + u".ct"_s;
}

QString arquivoAlterdata(const PeriodoArquivo& p)
{
    const QString nome = PrimeiraMaiuscula(p.grupo).trimmed().remove(u' ');
    return pasta() + u"Alterdata"_s + nome + p.inicio.toString(u"ddMMyy"_s) + u".txt"_s;
}

QString arquivoProsoft(const PeriodoArquivo& p)
{
    return pasta() + u"CTBLCTOS"_s + QString::number(p.codigoGrupo).rightJustified(3, u'0')
        + p.inicio.toString(u"ddMMyyyy"_s) + u"_a_"_s + p.fim.toString(u"ddMMyyyy"_s) + u".txt"_s;
}

// FORTES asks the company code of the accounting system before it writes.
void geraFortes(LayoutsContabeis& l)
{
    if (l.Form.TXT_EMPRESA->text().trimmed().isEmpty()) {
        MsgAdvertencia(u"Informe o codigo da empresa no AC contábil"_s);
        PoeFoco(l.Form.TXT_EMPRESA);
        return;
    }
    l.GerarArquivoFortes();
}

// A target of the dispatch: the file it names for the period (none for the
// form's own targets), whether it reads the general-movement search (else the
// form's recordset) and its writer.
struct Destino {
    QString id;
    QString (*arquivo)(const PeriodoArquivo&);
    bool gradeGeral;
    void (*escreve)(LayoutsContabeis&);
    bool pedeEmpresa = false;   // TXT_EMPRESA is asked
};

// In the dispatch's compare order.
const QList<Destino>& destinos()
{
    static const QList<Destino> v{
        {u"EBS"_s, arquivoPeriodo, false, [](LayoutsContabeis& l) { l.GerarArquivoEBS(); }},
        {u"Mult"_s, arquivoPeriodo, false, [](LayoutsContabeis& l) { l.GerarArquivoMult(); }},
        {u"KADREL"_s, arquivoKadrel, true, [](LayoutsContabeis& l) { l.GerarArquivoPadrao(); }},
        {u"MM"_s, arquivoPeriodo, true, [](LayoutsContabeis& l) { l.GerarArquivoMM(); }},
        {u"FORTES"_s, arquivoFortes, true, geraFortes, true},
        // RADAR had no file name of its own.
        {u"RADAR"_s, arquivoPeriodo, false, [](LayoutsContabeis& l) { l.GerarArquivoRadar(); }},
        {u"ALTERDATA"_s, arquivoAlterdata, true, [](LayoutsContabeis& l) { l.GerarArquivoAlterdata(); }},
        {u"Config"_s, arquivoPeriodo, true, [](LayoutsContabeis& l) { l.GerarArquivoPadrao(); }},
        {Morvane, nullptr, false, nullptr},
        {u"Prosoft"_s, arquivoProsoft, true, [](LayoutsContabeis& l) { l.GerarArquivoProsoft(); }},
        {u"Brisanel"_s, arquivoPeriodo, false,
         [](LayoutsContabeis& l) { l.GerarArquivoCordilheira(l.Form.LST_FILIAL->SelCount() > 1); }},
        {Simplificado, nullptr, false, nullptr},
    };
    return v;
}

// The target of an identifier; any other text writes the pipe layout of the period.
const Destino& destinoDe(const QString& id)
{
    static const Destino outro{QString(), arquivoPeriodo, true, [](LayoutsContabeis& l) { l.GerarArquivoPadrao(); }};
    for (const Destino& d : destinos())
        if (d.id == id)
            return d;
    return outro;
}

bool proprio(const QString& id) { return destinoDe(id).arquivo == nullptr; }

} // namespace

const QStringList& IdentificadoresLayout()
{
    static const QStringList v = [] {
        QStringList ids;
        for (const Destino& d : destinos())
            ids << d.id;
        return ids;
    }();
    return v;
}

QString ArquivoDoLayout(const QString& layout, const QDate& inicio, const QDate& fim, const QString& grupo,
                        int32_t codigoGrupo)
{
    const Destino& destino = destinoDe(layout);
    return destino.arquivo ? destino.arquivo({inicio, fim, grupo, codigoGrupo}) : QString();
}

void AdicionarDataExportada(const QString& DataExportada, QStringList& ListaDatas)
{
    if (!ListaDatas.contains(DataExportada))
        ListaDatas.append(DataExportada);
}

void AdicionarFilialExportada(int16_t CodFilialExportada, QStringList& ListaFiliais)
{
    for (const QString& item : ListaFiliais)
        if (item.trimmed().toLongLong() == CodFilialExportada)
            return;
    ListaFiliais.append(QString::number(CodFilialExportada));
}

void RegistraLayoutsContabeis()
{
    CTB_EXP_LANCTO_CONT::CriaLayouts = [](CTB_EXP_LANCTO_CONT& form) -> std::unique_ptr<LayoutsFormulario> {
        return std::make_unique<LayoutsContabeis>(form);
    };
}

LayoutsContabeis::LayoutsContabeis(CTB_EXP_LANCTO_CONT& form) : Form(form)
{
    montaEscolha();
    connect(Form.Flex_Mov_Geral, &GradeFlex::cellClicked, this, [this] { clicaGrade(); });
    Form.Flex_Mov_Geral->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Form.Flex_Mov_Geral, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menuGrade(p); });
}

LayoutsContabeis::~LayoutsContabeis() = default;

void LayoutsContabeis::montaEscolha()
{
    LblLayoutDestino = new QLabel(u"Layout de destino"_s, &Form);
    LblLayoutDestino->setObjectName(u"LblLayoutDestino"_s);
    CboLayoutDestino = new QComboBox(&Form);
    CboLayoutDestino->setObjectName(NomeEscolha);
    CboLayoutDestino->addItem(Morvane);
    CboLayoutDestino->addItem(Simplificado);
    for (const QString& id : IdentificadoresLayout())
        if (!proprio(id))
            CboLayoutDestino->addItem(id);
    if (auto* g = qobject_cast<QGridLayout*>(Form.Frame1->layout())) {
        // The place the form keeps for the chooser, beside its options.
        const int linha = CTB_EXP_LANCTO_CONT::LinhaEscolhaLayout;
        g->addWidget(LblLayoutDestino, linha, 3);
        g->addWidget(CboLayoutDestino, linha, 4, 1, 3);
    }
    connect(CboLayoutDestino, &QComboBox::currentIndexChanged, this, [this](int i) { escolheLayout(i); });
    // The simplified-layout box and the combo tell the same choice.
    connect(Form.CHK_LAYOUT_SIMPL, &QCheckBox::toggled, this, [this](bool marcada) {
        if (sincronizando_)
            return;
        if (marcada)
            CboLayoutDestino->setCurrentIndex(1);
        else if (CboLayoutDestino->currentIndex() == 1)
            CboLayoutDestino->setCurrentIndex(0);
    });
}

void LayoutsContabeis::escolheLayout(int indice)
{
    const QString layout = CboLayoutDestino->itemText(indice);
    sincronizando_ = true;
    if (Form.CHK_LAYOUT_SIMPL->isChecked() != (layout == Simplificado))
        Form.CHK_LAYOUT_SIMPL->setChecked(layout == Simplificado);
    sincronizando_ = false;
    // The company code of the accounting system is asked only by FORTES.
    const bool pedeEmpresa = destinoDe(layout).pedeEmpresa;
    Form.TXT_EMPRESA->setEnabled(pedeEmpresa);
    Form.LBL_EMPRESA->setEnabled(pedeEmpresa);
    if (!carregando_)
        GravaConfiguracao(EstadoDoCore().UsuarioAtual, NomeForm, NomeEscolha, layout);
}

void LayoutsContabeis::Carrega()
{
    const QString salvo = LeConfiguracao(EstadoDoCore().UsuarioAtual, NomeForm, NomeEscolha);
    // The settings table keeps the value in upper case ("LAYOUTSIMPLIFICADO").
    const int i = CboLayoutDestino->findText(salvo, Qt::MatchFixedString);
    carregando_ = true;
    // Restoring the simplified layout clears the reduced-account box, which
    // is the user's own setting: it is cleared on the screen, not stored.
    const QSignalBlocker reduzida(Form.CHK_CNT_REDUZIDA);
    if (i >= 0 && i != CboLayoutDestino->currentIndex())
        CboLayoutDestino->setCurrentIndex(i);
    else
        escolheLayout(CboLayoutDestino->currentIndex());
    carregando_ = false;
}

QString LayoutsContabeis::LayoutEscolhido() const
{
    const QString layout = CboLayoutDestino->currentText();
    if (proprio(layout))
        return Form.CHK_LAYOUT_SIMPL->isChecked() ? Simplificado : Morvane;
    return layout;
}

bool LayoutsContabeis::LeGradeGeral(const QString& layout) { return destinoDe(layout).gradeGeral; }

bool LayoutsContabeis::Pesquisa()
{
    if (!LeGradeGeral(LayoutEscolhido())) {
        Form.Flex_Mov_Geral->setVisible(false);
        Form.Flex_Mov_Morvane->setVisible(true);
        return false;
    }
    Form.Flex_Mov_Morvane->setVisible(false);
    Form.Flex_Mov_Geral->setVisible(true);
    LimiteDeErro([&] { PesquisarMovimentosTemporaria(); });
    return true;
}

bool LayoutsContabeis::Despacha()
{
    Form.LayoutDestino = LayoutEscolhido();
    if (proprio(Form.LayoutDestino))
        return false;
    // Each export locks what it exported itself, never what an earlier one gathered.
    DatasExportadas.clear();
    FiliaisExportadas.clear();
    LimiteDeErro([&] { DespachaLayout(); });
    return true;
}

void LayoutsContabeis::DespachaLayout()
{
    const QString& layout = Form.LayoutDestino;
    const QDate inicio = ParaData(Form.MskDtInicial->Text()).date();
    const QDate fim = ParaData(Form.MskFim->Text()).date();
    const int grupo = Form.LST_GRP_ECO->ListIndex();
    const QString nomeGrupo = grupo >= 0 ? Form.LST_GRP_ECO->List(grupo) : QString();
    const QString arquivo = ArquivoDoLayout(layout, inicio, fim, nomeGrupo, Form.GrupoSelecionado);
    if (arquivo.isEmpty())
        return;
    // The screen shows where the file really goes on this machine.
    Form.LBL_CAMINHO->setText(QDir::toNativeSeparators(CaminhoLocal(arquivo)));
    destinoDe(layout).escreve(*this);
}

void LayoutsContabeis::GravarBloqueioExportacao(const QStringList& ListaFiliais)
{
    if (ListaFiliais.isEmpty())
        return;
    const EstadoCore& e = EstadoDoCore();
    ado::Conexao& conexao = *e.ConexaoBanco;
    const QString fim = FormataDataBanco(QVariant(Form.MskFim->Text()));
    const QString hoje = FormataDataBanco();
    const Erro falha(erros::BancoDados, u"Erro banco de dados"_s, u"Problemas ao gravar o bloqueio de movimento !"_s);
    // All the branches of one export or none.
    try {
        ado::NaTransacao(conexao, [&] {
            for (const QString& filial : ListaFiliais) {
                const QString condicao = CondicaoEmpresa() + u" AND CD_FILIAL = "_s + filial + u" AND DT_EXPORT = "_s + fim
                    + u" "_s;
                if (!GravaRegistro(u"CTB_CONTROLE_EXPORTACAO"_s, condicao, {u"CD_EMP"_s, u"CD_FILIAL"_s, u"DT_EXPORT"_s},
                                   {QString::number(e.EmpresaAtual), filial, fim},
                                   {u"LIBERADO"_s, u"CD_USU_FECHAMENTO"_s, u"DT_FECHAMENTO"_s},
                                   {u"'N'"_s, QString::number(e.UsuarioAtual), hoje}))
                    throw falha;
            }
        });
    } catch (const Erro& erro) {
        if (erro.numero() == erros::BancoDados)
            throw;
        throw Erro(erros::BancoDados, u"Erro banco de dados"_s,
                   falha.descricao() + u"\r\n"_s + erro.descricao());
    }
}

} // namespace kadrel
