#include "accounting_layouts/layouts_contabeis.h"

#include "core/arquivo_exportacao.h"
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
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kadrel {

const QString LayoutsContabeis::PastaExportacao = u"C:\\ExportacaoContabil\\"_s;

namespace {

const QString Morvane = u"Morvane"_s;
const QString Simplificado = u"LayoutSimplificado"_s;
const QString NomeForm = u"CTB_EXP_LANCTO_CONT"_s;
const QString NomeEscolha = u"CboLayoutDestino"_s;

} // namespace

const QStringList& IdentificadoresLayout()
{
    static const QStringList v{u"EBS"_s,     u"Mult"_s,      u"KADREL"_s, u"MM"_s,      u"FORTES"_s, u"RADAR"_s,
                               u"ALTERDATA"_s, u"Config"_s, Morvane,     u"Prosoft"_s, u"Brisanel"_s, Simplificado};
    return v;
}

QString ArquivoDoLayout(const QString& layout, const QDate& inicio, const QDate& fim, const QString& grupo,
                        int32_t codigoGrupo)
{
    const QString& pasta = LayoutsContabeis::PastaExportacao;
    const QString ini8 = inicio.toString(u"ddMMyyyy"_s);
    const QString fim8 = fim.toString(u"ddMMyyyy"_s);
    const QString ini6 = inicio.toString(u"ddMMyy"_s);
    const QString periodo = u"Mov_"_s + ini8 + u"_a_"_s + fim8 + u".txt"_s;
    if (layout == Morvane || layout == Simplificado)
        return {};
    if (layout == u"KADREL")
        return pasta + u"Mov_"_s + ini6 + u".txt"_s;
    if (layout == u"FORTES")
        return pasta + u"Movimento"_s + ini6 + u".ct"_s;
    if (layout == u"ALTERDATA") {
        const QString nome = PrimeiraMaiuscula(grupo).trimmed().remove(u' ');
        return pasta + u"Alterdata"_s + nome + ini6 + u".txt"_s;
    }
    if (layout == u"Prosoft")
        return pasta + u"CTBLCTOS"_s + QString::number(codigoGrupo).rightJustified(3, u'0') + ini8 + u"_a_"_s
            + fim8 + u".txt"_s;
    // EBS, Mult, MM, RADAR (which had no name of its own), Config, Brisanel and any other text.
    return pasta + periodo;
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
        if (id != Morvane && id != Simplificado)
            CboLayoutDestino->addItem(id);
    if (auto* g = qobject_cast<QGridLayout*>(Form.Frame1->layout())) {
        const int linha = g->rowCount();
        g->addWidget(LblLayoutDestino, linha, 0);
        g->addWidget(CboLayoutDestino, linha, 1);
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
    const bool fortes = layout == u"FORTES";
    Form.TXT_EMPRESA->setEnabled(fortes);
    Form.LBL_EMPRESA->setEnabled(fortes);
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
    if (layout == Morvane || layout == Simplificado)
        return Form.CHK_LAYOUT_SIMPL->isChecked() ? Simplificado : Morvane;
    return layout;
}

bool LayoutsContabeis::LeGradeGeral(const QString& layout)
{
    static const QStringList recordset{u"EBS"_s, u"Mult"_s, u"RADAR"_s, u"Brisanel"_s, Morvane, Simplificado};
    return !recordset.contains(layout);
}

bool LayoutsContabeis::Pesquisa()
{
    if (!LeGradeGeral(LayoutEscolhido())) {
        Form.Flex_Mov_Geral->setVisible(false);
        Form.Flex_Mov_Morvane->setVisible(true);
        return false;
    }
    Form.Flex_Mov_Morvane->setVisible(false);
    Form.Flex_Mov_Geral->setVisible(true);
    try {
        PesquisarMovimentosTemporaria();
    } catch (const Erro& e) {
        TrataErro(e, -1, 0, 0, nullptr, 0, QString());
    }
    return true;
}

bool LayoutsContabeis::Despacha()
{
    Form.LayoutDestino = LayoutEscolhido();
    if (Form.LayoutDestino == Morvane || Form.LayoutDestino == Simplificado)
        return false;
    // Each export locks what it exported itself, never what an earlier one gathered.
    DatasExportadas.clear();
    FiliaisExportadas.clear();
    try {
        DespachaLayout();
    } catch (const Erro& e) {
        TrataErro(e, -1, 0, 0, nullptr, 0, QString());
    }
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

    if (layout == u"EBS")
        GerarArquivoEBS();
    else if (layout == u"Mult")
        GerarArquivoMult();
    else if (layout == u"MM")
        GerarArquivoMM();
    else if (layout == u"FORTES") {
        if (Form.TXT_EMPRESA->text().trimmed().isEmpty()) {
            MsgAdvertencia(u"Informe o codigo da empresa no AC contábil"_s);
            PoeFoco(Form.TXT_EMPRESA);
            return;
        }
        GerarArquivoFortes();
    } else if (layout == u"RADAR")
        GerarArquivoRadar();
    else if (layout == u"ALTERDATA")
        GerarArquivoAlterdata();
    else if (layout == u"Prosoft")
        GerarArquivoProsoft();
    else if (layout == u"Brisanel")
        GerarArquivoCordilheira(Form.LST_FILIAL->SelCount() > 1);
    else // KADREL, Config and any other text
        GerarArquivoPadrao();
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
    const bool propria = conexao.NivelTransacao() == 0;
    if (propria)
        conexao.BeginTrans();
    try {
        for (const QString& filial : ListaFiliais) {
            const QString condicao = u"CD_EMP = "_s + QString::number(e.EmpresaAtual) + u" AND CD_FILIAL = "_s
                + filial + u" AND DT_EXPORT = "_s + fim + u" "_s;
            ado::Recordset rs;
            const bool existe = SelecionaRegistros(rs, u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO"_s, condicao,
                                                   QString(), 0, -1);
            bool feito = false;
            if (existe)
                feito = AlteraRegistro(u"CTB_CONTROLE_EXPORTACAO"_s,
                                       {u"LIBERADO"_s, u"CD_USU_FECHAMENTO"_s, u"DT_FECHAMENTO"_s},
                                       {u"'N'"_s, QString::number(e.UsuarioAtual), hoje}, condicao);
            else
                feito = InsereRegistro(
                    u"CTB_CONTROLE_EXPORTACAO"_s,
                    {u"CD_EMP"_s, u"CD_FILIAL"_s, u"DT_EXPORT"_s, u"LIBERADO"_s, u"CD_USU_FECHAMENTO"_s,
                     u"DT_FECHAMENTO"_s},
                    {QString::number(e.EmpresaAtual), filial, fim, u"'N'"_s, QString::number(e.UsuarioAtual), hoje});
            if (!feito)
                throw falha;
        }
        if (propria)
            conexao.CommitTrans();
    } catch (const Erro& erro) {
        if (propria && conexao.NivelTransacao() > 0)
            conexao.RollbackTrans();
        if (erro.numero() == erros::BancoDados)
            throw;
        throw Erro(erros::BancoDados, u"Erro banco de dados"_s,
                   falha.descricao() + u"\r\n"_s + erro.descricao());
    }
}

bool LayoutsContabeis::bloqueia(const QStringList& filiais)
{
    try {
        GravarBloqueioExportacao(filiais);
        return true;
    } catch (const Erro& e) {
        TrataErro(e, -1, 0, 0, nullptr, 0, QString());
        return false;
    }
}

bool LayoutsContabeis::temMovimentos()
{
    ado::Recordset& rs = Form.RsMovimentos;
    if (rs.State() != ado::adStateOpen || rs.RecordCount() <= 0) {
        MsgInformacao(u"Não há dados para geração de arquivo, neste movimento."_s);
        return false;
    }
    rs.MoveFirst();
    return true;
}

bool LayoutsContabeis::abreArquivo(ArquivoExportacao& arquivo, const QString& mensagemFalha)
{
    const QString caminho = CaminhoLocal(Form.LBL_CAMINHO->text());
    if (caminho.isEmpty() || QFileInfo(caminho).isDir()) {
        MsgInconsistencia(mensagemFalha);
        return false;
    }
    if (!ArquivoExportacao::PodeSubstituir(caminho))
        return false;
    try {
        arquivo.Abre(caminho);
        return true;
    } catch (const Erro&) {
        MsgInconsistencia(mensagemFalha);
        return false;
    }
}

bool LayoutsContabeis::concluiArquivo(ArquivoExportacao& arquivo, const QStringList& filiais)
{
    bool concluido = false;
    try {
        concluido = arquivo.Conclui();
    } catch (const Erro& e) {
        Form.ProgressBar1->setValue(0);
        TrataErro(e, -1, 0, 0, nullptr, 0, QString());
        return false;
    }
    Form.ProgressBar1->setValue(0);
    // "Não" to a file that took the name meanwhile: no file of this run, nothing locked.
    return concluido && bloqueia(filiais);
}

void LayoutsContabeis::falhaEscrita(ArquivoExportacao& arquivo, const Erro& erro)
{
    arquivo.Descarta();
    Form.ProgressBar1->setValue(0);
    TrataErro(erro, -1, 0, 0, nullptr, 0, QString());
}

} // namespace kadrel
