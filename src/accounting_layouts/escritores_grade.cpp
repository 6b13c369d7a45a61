// The writers' members of the form: its controls read once into the entry of
// the run. The general grid's rows are handed over as rows read in place: a
// copy of a month of rows would cost the run seconds.
#include "accounting_layouts/layouts_contabeis.h"
#include "accounting_layouts/layouts_grade.h"
#include "accounting_layouts/layouts_recordset.h"
#include "accounting_layouts/prosoft.h"

#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// The general grid's rows below its titles, read in place.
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
    e.situacao = [&f](const QString& texto) { f.LBL_STATUS->setText(texto); };
    return e;
}

// The grid-fed and Prosoft writers add to the form's lists and lock them.
EntradaLayout entrada(LayoutsContabeis& l)
{
    EntradaLayout e = comum(l.Form);
    e.inicio = ParaData(l.Form.MskDtInicial->Text()).date();
    e.fim = ParaData(l.Form.MskFim->Text()).date();
    e.adicionaData = [&l](const QString& d) { AdicionarDataExportada(d, l.DatasExportadas); };
    e.adicionaFilial = [&l](int16_t c) { AdicionarFilialExportada(c, l.FiliaisExportadas); };
    e.gravaBloqueio = [&l] { l.GravarBloqueioExportacao(l.FiliaisExportadas); };
    return e;
}

EntradaLayout entradaGrade(LayoutsContabeis& l)
{
    EntradaLayout e = entrada(l);
    e.linhas = std::make_shared<LinhasDaGrade>(*l.Form.Flex_Mov_Geral);
    return e;
}

// The recordset-fed writers lock the branches of their own run.
EntradaLayout entradaRecordset(LayoutsContabeis& l)
{
    EntradaLayout e = comum(l.Form);
    e.movimentos = &l.Form.RsMovimentos;
    auto filiais = std::make_shared<QStringList>();
    e.adicionaFilial = [filiais](int16_t c) { AdicionarFilialExportada(c, *filiais); };
    e.gravaBloqueio = [&l, filiais] { l.GravarBloqueioExportacao(*filiais); };
    return e;
}

} // namespace

void LayoutsContabeis::GerarArquivoPadrao() { kadrel::GerarArquivoPadrao(entradaGrade(*this)); }
void LayoutsContabeis::GerarArquivoMM() { kadrel::GerarArquivoMM(entradaGrade(*this)); }
void LayoutsContabeis::GerarArquivoFortes() { kadrel::GerarArquivoFortes(entradaGrade(*this)); }
void LayoutsContabeis::GerarArquivoAlterdata() { kadrel::GerarArquivoAlterdata(entradaGrade(*this)); }

void LayoutsContabeis::GerarArquivoProsoft()
{
    EntradaLayout e = entrada(*this);
    int16_t tipo = 1;
    MontarFiltroValores(tipo);
    e.filtroValores = FiltroValores;
    kadrel::GerarArquivoProsoft(e);
}

void LayoutsContabeis::GerarArquivoEBS() { kadrel::GerarArquivoEBS(entradaRecordset(*this)); }
void LayoutsContabeis::GerarArquivoMult() { kadrel::GerarArquivoMult(entradaRecordset(*this)); }
void LayoutsContabeis::GerarArquivoRadar() { kadrel::GerarArquivoRadar(entradaRecordset(*this)); }

void LayoutsContabeis::GerarArquivoCordilheira(bool VariasFiliais)
{
    // The end date goes into the header as typed in full: the box shows it so.
    const QString fim = Formata(Form.MskFim->Text(), u"dd/mm/yyyy"_s);
    Form.MskFim->SetText(fim);
    EntradaLayout e = entradaRecordset(*this);
    e.fimTexto = fim;
    kadrel::GerarArquivoCordilheira(e, VariasFiliais);
}

QString LayoutsContabeis::ObterCnpjMatrizGrupo() { return CnpjMatrizGrupo(Form.GrupoSelecionado); }

} // namespace kadrel
