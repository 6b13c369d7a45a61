#include "accounting_layouts/layouts_contabeis.h"
#include "accounting_layouts/layouts_grade.h"
#include "accounting_layouts/layouts_recordset.h"
#include "accounting_layouts/arquivo_prosoft.h"
#include "accounting_layouts/escrita_layout.h"

#include "core/arquivo_exportacao.h"
#include "core/configuracao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/progresso.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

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

// The names below are of files in the export folder.
QString arquivoPeriodo(const PeriodoArquivo& p)
{
    return u"Mov_"_s + p.inicio.toString(u"ddMMyyyy"_s) + u"_a_"_s + p.fim.toString(u"ddMMyyyy"_s) + u".txt"_s;
}

QString arquivoKadrel(const PeriodoArquivo& p)
{
    return u"Mov_"_s + p.inicio.toString(u"ddMMyy"_s) + u".txt"_s;
}

QString arquivoFortes(const PeriodoArquivo& p)
{
    return u"Movimento"_s + p.inicio.toString(u"ddMMyy"_s) + u".ct"_s;
}

QString arquivoAlterdata(const PeriodoArquivo& p)
{
    const QString nome = PrimeiraMaiuscula(p.grupo).trimmed().remove(u' ');
    return u"Alterdata"_s + nome + p.inicio.toString(u"ddMMyy"_s) + u".txt"_s;
}

QString arquivoProsoft(const PeriodoArquivo& p)
{
    return u"CTBLCTOS"_s + QString::number(p.codigoGrupo).rightJustified(3, u'0') + p.inicio.toString(u"ddMMyyyy"_s)
        + u"_a_"_s + p.fim.toString(u"ddMMyyyy"_s) + u".txt"_s;
}

// Where a target's writer reads its rows.
enum class Fonte {
    Formulario,   // the form's own writers (Morvane, simplified layout)
    Recordset,    // RsMovimentos of the form's search
    GradeGeral,   // Flex_Mov_Geral, filled by the general search
    Mov,          // #MOV of the general search, with the value filter
};

using Escritor = ResultadoLayout (*)(const EntradaLayout&);

// A target of the dispatch: the file it names for the period (none for the
// form's own targets), the rows it reads, its writer and what it reads from
// the form besides them.
struct Destino {
    QString id;
    QString (*arquivo)(const PeriodoArquivo&);
    Fonte fonte;
    Escritor escreve;
    bool pedeEmpresa = false;   // TXT_EMPRESA is enabled, and must be filled before the writer runs
    void (*completa)(CTB_EXP_LANCTO_CONT&, EntradaLayout&) = nullptr;
};

void completaCordilheira(CTB_EXP_LANCTO_CONT& f, EntradaLayout& e)
{
    // The end date goes into the header as typed in full: the box shows it so.
    e.fimTexto = Formata(f.MskFim->Text(), u"dd/mm/yyyy"_s);
    f.MskFim->SetText(e.fimTexto);
    e.variasFiliais = f.LST_FILIAL->SelCount() > 1;
}

ResultadoLayout geraCordilheira(const EntradaLayout& e) { return GerarArquivoCordilheira(e, e.variasFiliais); }

// In the dispatch's compare order.
const QList<Destino>& destinos()
{
    static const QList<Destino> v{
        {u"EBS"_s, arquivoPeriodo, Fonte::Recordset, GerarArquivoEBS},
        {u"Mult"_s, arquivoPeriodo, Fonte::Recordset, GerarArquivoMult},
        {u"KADREL"_s, arquivoKadrel, Fonte::GradeGeral, GerarArquivoPadrao},
        {u"MM"_s, arquivoPeriodo, Fonte::GradeGeral, GerarArquivoMM},
        {u"FORTES"_s, arquivoFortes, Fonte::GradeGeral, GerarArquivoFortes, true},
        // RADAR had no file name of its own.
        {u"RADAR"_s, arquivoPeriodo, Fonte::Recordset, GerarArquivoRadar},
        {u"ALTERDATA"_s, arquivoAlterdata, Fonte::GradeGeral, GerarArquivoAlterdata},
        {u"Config"_s, arquivoPeriodo, Fonte::GradeGeral, GerarArquivoPadrao},
        {Morvane, nullptr, Fonte::Formulario, nullptr},
        {u"Prosoft"_s, arquivoProsoft, Fonte::Mov, GerarArquivoProsoft},
        {u"Brisanel"_s, arquivoPeriodo, Fonte::Recordset, geraCordilheira, false, completaCordilheira},
        {Simplificado, nullptr, Fonte::Formulario, nullptr},
    };
    return v;
}

// The target of an identifier; any other text writes the pipe layout of the period.
const Destino& destinoDe(const QString& id)
{
    static const Destino outro{QString(), arquivoPeriodo, Fonte::GradeGeral, GerarArquivoPadrao};
    for (const Destino& d : destinos())
        if (d.id == id)
            return d;
    return outro;
}

bool proprio(const QString& id) { return destinoDe(id).fonte == Fonte::Formulario; }

// The general grid's rows below its titles, read in place: a copy of a month
// of rows would cost the run seconds.
class LinhasDaGrade : public LinhasLayout {
public:
    explicit LinhasDaGrade(const GradeFlex& grade) : grade_(grade) {}
    int Quantidade() const override { return grade_.Rows() - 1; }
    QString Celula(int linha, int coluna) const override
    {
        return coluna < grade_.Cols() ? grade_.TextMatrix(linha + 1, coluna) : QString();
    }

private:
    const GradeFlex& grade_;
};

// What every writer reads from the form.
EntradaLayout comum(CTB_EXP_LANCTO_CONT& f)
{
    EntradaLayout e;
    e.caminho = CaminhoLocal(f.LBL_CAMINHO->text());
    e.contaReduzida = f.CHK_CNT_REDUZIDA->isChecked();
    e.semMensagens = f.CHK_MSG->isChecked();
    e.empresa = f.TXT_EMPRESA->text();
    e.grupo = f.GrupoSelecionado;
    e.totalCreditos = f.LBL_TOTAL_CRED->text();
    e.progresso = [&f](int valor, int maximo) { f.MostraProgresso(valor, maximo); };
    e.situacao = [&f](const QString& texto) { progresso::Texto(f.LBL_STATUS, texto); };
    return e;
}

// The writers of the general search add to the form's lists and lock them.
void listasDoForm(LayoutsContabeis& l, EntradaLayout& e)
{
    e.inicio = ParaData(l.Form.MskDtInicial->Text()).date();
    e.fim = ParaData(l.Form.MskFim->Text()).date();
    e.adicionaData = [&l](const QString& d) { AdicionarDataExportada(d, l.DatasExportadas); };
    e.adicionaFilial = [&l](int16_t c) { AdicionarFilialExportada(c, l.FiliaisExportadas); };
    e.gravaBloqueio = [&l](ArquivoExportacao& a) { l.GravarBloqueioExportacao(a, l.FiliaisExportadas); };
}

// The entry of a target's run, read from the form for the rows it reads.
EntradaLayout entradaDe(LayoutsContabeis& l, const Destino& d)
{
    EntradaLayout e = comum(l.Form);
    switch (d.fonte) {
    case Fonte::Recordset: {
        // The recordset-fed writers lock the branches of their own run.
        e.movimentos = &l.Form.RsMovimentos;
        auto filiais = std::make_shared<QStringList>();
        e.adicionaFilial = [filiais](int16_t c) { AdicionarFilialExportada(c, *filiais); };
        e.gravaBloqueio = [&l, filiais](ArquivoExportacao& a) { l.GravarBloqueioExportacao(a, *filiais); };
        break;
    }
    case Fonte::GradeGeral:
        listasDoForm(l, e);
        e.linhas = std::make_shared<LinhasDaGrade>(*l.Form.Flex_Mov_Geral);
        break;
    case Fonte::Mov: {
        listasDoForm(l, e);
        int16_t tipo = 1;
        l.MontarFiltroValores(tipo);
        e.filtroValores = l.FiltroValores;
        break;
    }
    case Fonte::Formulario:
        break;
    }
    if (d.completa)
        d.completa(l.Form, e);
    return e;
}

// Runs a target's writer on the form; `ajusta` changes the entry first.
void escreve(LayoutsContabeis& l, const Destino& d, const std::function<void(EntradaLayout&)>& ajusta = {})
{
    if (!d.escreve)
        return;
    EntradaLayout e = entradaDe(l, d);
    if (ajusta)
        ajusta(e);
    // The screen names only a file the run made: a run that failed, was
    // refused or made none shows the folder again.
    bool gerado = false;
    const auto pasta = qScopeGuard([&] {
        if (!gerado)
            l.Form.MostraPastaExportacao();
    });
    gerado = d.escreve(e).gerado;
}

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
    if (!destino.arquivo)
        return QString();
    // A name made of stored text never leaves the export folder.
    return LayoutsContabeis::PastaExportacao + NomeArquivoSeguro(destino.arquivo({inicio, fim, grupo, codigoGrupo}));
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
    Conecta(Form.Flex_Mov_Geral, &GradeFlex::cellClicked, this, [this] { clicaGrade(); });
    Form.Flex_Mov_Geral->setContextMenuPolicy(Qt::CustomContextMenu);
    Conecta(Form.Flex_Mov_Geral, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { menuGrade(p); });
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
    Conecta(CboLayoutDestino, &QComboBox::currentIndexChanged, this, [this](int i) { escolheLayout(i); });
}

// The simplified-layout box and the combo tell the same choice.
void LayoutsContabeis::LayoutSimplificado(bool marcada)
{
    if (sincronizando_)
        return;
    if (marcada)
        CboLayoutDestino->setCurrentIndex(1);
    else if (CboLayoutDestino->currentIndex() == 1)
        CboLayoutDestino->setCurrentIndex(0);
}

void LayoutsContabeis::escolheLayout(int indice)
{
    const QString layout = CboLayoutDestino->itemText(indice);
    sincronizando_ = true;
    if (Form.CHK_LAYOUT_SIMPL->isChecked() != (layout == Simplificado))
        Form.CHK_LAYOUT_SIMPL->setChecked(layout == Simplificado);
    sincronizando_ = false;
    habilitaEmpresa();
    // A target of the other grid does not write the rows shown.
    Form.ConfereEscopo();
    // A choice that cannot be remembered is told, and stays in effect. A
    // command of its own: the connection is tried first, and a server that does
    // not answer is told once.
    if (!carregando_) {
        const TrabalhoDoForm trabalho(&Form);
        LimiteDeErro([&] { GravaConfiguracao(EstadoDoCore().UsuarioAtual, NomeForm, NomeEscolha, layout); },
                     {.tela = NomeForm});
    }
}

void LayoutsContabeis::habilitaEmpresa()
{
    // The company code of the accounting system is asked only by FORTES.
    const bool pedeEmpresa = destinoDe(CboLayoutDestino->currentText()).pedeEmpresa;
    Form.HabilitaEmpresa(pedeEmpresa);
}

// The form's reset disables the company box: the chosen target enables it again.
void LayoutsContabeis::Limpa()
{
    habilitaEmpresa();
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

bool LayoutsContabeis::LeGradeGeral(const QString& layout)
{
    const Fonte fonte = destinoDe(layout).fonte;
    return fonte == Fonte::GradeGeral || fonte == Fonte::Mov;
}

bool LayoutsContabeis::LeGradeGeral() const
{
    return LeGradeGeral(LayoutEscolhido());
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
    const Destino& destino = destinoDe(layout);
    if (destino.pedeEmpresa && Form.TXT_EMPRESA->text().trimmed().isEmpty()) {
        Form.MostraPastaExportacao();
        MsgAdvertencia(u"Informe o codigo da empresa no AC contábil"_s);
        PoeFoco(Form.TXT_EMPRESA);
        return;
    }
    // The general grid and #MOV hold rows of the general search only while it
    // stands for the boxes: without it there is nothing of this scope to write.
    if (LeGradeGeral(layout) && !Form.PesquisaVale()) {
        Form.MostraPastaExportacao();
        MsgInformacao(u"Não há dados para geração de arquivo, neste movimento."_s);
        return;
    }
    // The screen shows where the file really goes on this machine, once a run is to make it
    // (the run reads the path there; one that makes no file shows the folder again).
    Form.LBL_CAMINHO->setText(QDir::toNativeSeparators(CaminhoLocal(arquivo)));
    escreve(*this, destino);
}

// The members the form names, run through their target's row.
void LayoutsContabeis::GerarArquivoEBS() { escreve(*this, destinoDe(u"EBS"_s)); }
void LayoutsContabeis::GerarArquivoMult() { escreve(*this, destinoDe(u"Mult"_s)); }
void LayoutsContabeis::GerarArquivoRadar() { escreve(*this, destinoDe(u"RADAR"_s)); }
void LayoutsContabeis::GerarArquivoPadrao() { escreve(*this, destinoDe(u"KADREL"_s)); }
void LayoutsContabeis::GerarArquivoMM() { escreve(*this, destinoDe(u"MM"_s)); }
void LayoutsContabeis::GerarArquivoFortes() { escreve(*this, destinoDe(u"FORTES"_s)); }
void LayoutsContabeis::GerarArquivoAlterdata() { escreve(*this, destinoDe(u"ALTERDATA"_s)); }
void LayoutsContabeis::GerarArquivoProsoft() { escreve(*this, destinoDe(u"Prosoft"_s)); }

void LayoutsContabeis::GerarArquivoCordilheira(bool VariasFiliais)
{
    escreve(*this, destinoDe(u"Brisanel"_s), [VariasFiliais](EntradaLayout& e) { e.variasFiliais = VariasFiliais; });
}

QString LayoutsContabeis::ObterCnpjMatrizGrupo() { return CnpjMatrizGrupo(Form.GrupoSelecionado); }

void LayoutsContabeis::GravarBloqueioExportacao(ArquivoExportacao& arquivo, const QStringList& ListaFiliais)
{
    if (ListaFiliais.isEmpty())
        return;
    const EstadoCore& e = EstadoDoCore();
    ado::Conexao& conexao = *e.ConexaoBanco;
    const QDate dataFim = ParaData(Form.MskFim->Text()).date();
    const QString hoje = FormataDataBanco();
    const Erro falha(erros::BancoDados, u"Erro banco de dados"_s, u"Problemas ao gravar o bloqueio de movimento !"_s);
    // All the branches of one export or none.
    try {
        ado::NaTransacao(conexao, [&] {
            for (const QString& filial : ListaFiliais) {
                bool numero = false;
                const qlonglong codigo = filial.toLongLong(&numero);
                if (!numero)
                    throw falha;
                // One description of the row: the journal keeps what the commit is to hold, for a crash to ask
                // the database, and the statement writes it.
                const LinhaDeBloqueio linha = layout::BloqueioDaFilial(e.EmpresaAtual, codigo, dataFim);
                arquivo.AnotaBloqueio(linha);
                QStringList condicao;
                QVariantList colunas, valores;
                for (const LinhaDeBloqueio::Chave& chave : linha.chaves) {
                    const QString valor = chave.tipo == LinhaDeBloqueio::Tipo::Data
                        ? FormataDataBanco(chave.valor)
                        : QString::number(chave.valor.toLongLong());
                    condicao << chave.coluna + u" = "_s + valor;
                    colunas << chave.coluna;
                    valores << valor;
                }
                if (!GravaRegistro(linha.tabela, condicao.join(u" AND "_s), colunas, valores,
                                   {linha.colunaTravada, u"CD_USU_FECHAMENTO"_s, u"DT_FECHAMENTO"_s},
                                   {dialeto::TextoSql(linha.valorTravada), QString::number(e.UsuarioAtual), hoje}))
                    throw falha;
            }
        });
    } catch (const Erro& erro) {
        // What stands in the way (a missing table) still heads the dialog.
        const Erro bloqueio = erro.numero() == erros::BancoDados
            ? erro
            : Erro(erros::BancoDados, u"Erro banco de dados"_s, falha.descricao() + u"\r\n"_s + erro.descricao(),
                   erro.causa(), erro.nomes());
        // A look-up whose dialog was answered ends the export without a second one.
        if (ErroJaMostrado(erro))
            EncerraExecucao(bloqueio);
        throw bloqueio;
    }
}

} // namespace kadrel
