// Comma-separated writers: Mult and RADAR.
#include "accounting_layouts/layouts_contabeis.h"
#include "accounting_layouts/layouts_recordset.h"
#include "accounting_layouts/valores_layout.h"

#include "core/arquivo_exportacao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "platform/erro.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"


using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

using layouts::Milionesimos;
using layouts::TextoCampo;

// The text the run shows when the work file cannot be opened, handed to EscreveMovimentos.
const QString MsgFalhaAbertura = u"Erro ao abrir o arquivo para exportação."_s;

// The columns the two writers read, found once.
struct Colunas {
    // Field positions in the search result, found by name once per run so that each record reads
    // its fields by index.
    int filial, data, redDebito, red, debito, credito, valor, hist, centro;
    explicit Colunas(const ado::Recordset& rs)
        : filial(rs.IndiceCampo(u"CD_FILIAL"_s)),
          data(rs.IndiceCampo(u"Dt_Mov"_s)), redDebito(rs.IndiceCampo(u"CD_CNT_RED_DEBITO"_s)),
          red(rs.IndiceCampo(u"CD_CNT_RED"_s)), debito(rs.IndiceCampo(u"CD_CNT_DEBITO"_s)),
          credito(rs.IndiceCampo(u"Cd_Cnt"_s)), valor(rs.IndiceCampo(u"vlr_lanc"_s)), hist(rs.IndiceCampo(u"Hist"_s)),
          centro(rs.IndiceCampo(u"CNT_CENTRO_CUSTO"_s))
    {
    }
};

// A double quote inside a field is doubled, as comma-separated readers expect.
QString aspas(QString t) { return u'"' + t.replace(u"\""_s, u"\"\""_s) + u'"'; }

// The walk over the search result, one record (and RADAR's cost-centre line)
// per entry, or per credit row of an entry whose credit side has several.
class EscritaDelimitada {
public:
    // The members are built in their declaration order: rs_ before col_, and col_ before
    // registros_, which takes the debit-side columns (the cost centre among them) and answers for
    // them through Debito.
    EscritaDelimitada(const EntradaLayout& entrada, bool mult)
        : entrada_(entrada), rs_(*entrada.movimentos), col_(rs_), mult_(mult),
          registros_(rs_, {col_.redDebito, col_.debito, col_.centro})
    {
    }

    // The records of every entry; the zero-account warnings as CHK_MSG and the answers say.
    void Escreve(ArquivoExportacao& arquivo, layout::Andamento& andamento)
    {
        // The first call keeps the bar's maximum and only zeroes its value; the second makes the
        // scale percent.
        andamento.Progresso(0);
        // The bar counts in percent here.
        andamento.Progresso(0, 100);
        const long total = rs_.RecordCount();
        QString saida;
        long antes = 0;
        for (rs_.MoveFirst(); !rs_.Eof(); rs_.MoveNext(), ++antes) {
            // Counts rows already passed, skipped ones included: with 250 rows, the 125th step
            // shows 100 * 125 / 250 = 50.
            andamento.Progresso(int(100 * antes / total));
            // A row RegistrosLancamento does not write adds no record but still moves the bar.
            if (!registros_.Escreve(rs_))
                continue;
            registro(saida);
            // The text is encoded and written once it reaches 1,048,576 characters, so a long
            // search is never held whole in memory.
            if (saida.size() >= (1 << 20)) {
                arquivo.Escreve(CodificaWindows1252(saida));
                saida.clear();
            }
        }
        // Writes what is left, which may be empty.
        arquivo.Escreve(CodificaWindows1252(saida));
    }

    // Set for any record without its account, even when the warnings are off or stopped; the
    // caller copies it into the result.
    bool inconsistencia = false;

private:
    // The branch's accounting code, looked up when the branch changes.
    void filialContabil(int filial)
    {
        // Consecutive rows of one branch share a single look-up. Since ultimaFilial_ starts at 0,
        // a first row of branch 0 skips the look-up and keeps an empty code.
        if (filial == ultimaFilial_)
            return;
        ultimaFilial_ = filial;
        const QVariant v = BuscaValorCampo(u"PRC_FILIAL"_s, u"CD_FILIAL_CONTAB"_s,
                                           u"CD_EMP="_s + QString::number(EstadoDoCore().EmpresaAtual)
                                               + u" AND CD_FILIAL="_s + QString::number(filial));
        // A missing or Null accounting code becomes empty; Mult then writes an empty quoted code.
        filialContab_ = v.isValid() && !v.isNull() ? CampoWindows1252(TextoPadrao(v), u",") : QString();
    }

    void avisaSemConta(int filial, const QDate& dia, const QString& hist, Milionesimos valor)
    {
        inconsistencia = true;
        // The flag is already set, so a silenced warning still marks the run inconsistent.
        if (entrada_.semMensagens || !avisos_)
            return;
        MsgAdvertencia(u"Existem contas reduzidas com código zero!\r\n\r\nFavor Verificar !\r\n\r\nFilial.: "_s
                       + layouts::Zeros(filial, 3) + u"\r\n\r\nData.: "_s + dia.toString(u"dd/MM/yyyy"_s)
                       + u"\r\n\r\n"_s + NomeComCodigos(hist) + u"\r\n\r\nValor: "_s + layouts::ValorMensagem(valor));
        // Only Mult asks the follow-up, and only once: 6 (Yes) keeps the warnings without asking
        // again; any other answer silences them. RADAR warns on every such record.
        if (mult_ && pergunta_) {
            if (MsgPergunta(u"Deseja continuar informando sobre contas zeradas?"_s, 0) == 6)
                pergunta_ = false;
            else
                avisos_ = false;
        }
    }

    void registro(QString& saida)
    {
        // The date and the branch go to the form's lists before the zero-amount check, so entries
        // that write nothing still count as exported.
        const QVariant& codFilial = rs_.Fields(col_.filial).Value();
        const int filial = layouts::InteiroCampo(codFilial);
        filialContabil(filial);
        const QDate dia = layouts::DataCampo(rs_.Fields(col_.data).Value());
        if (dia.isValid() && entrada_.adicionaData)
            entrada_.adicionaData(dia.toString(u"dd/MM/yyyy"_s));
        if (!layouts::SemValor(codFilial) && entrada_.adicionaFilial)
            entrada_.adicionaFilial(int16_t(filial));
        const Milionesimos valor = layouts::LeValor(rs_.Fields(col_.valor).Value());
        const QString hist = TextoCampo(rs_, col_.hist);

        const qint32 credito = layouts::InteiroCampo(rs_.Fields(col_.red).Value());
        const qint32 debito = layouts::InteiroCampo(registros_.Debito(rs_, col_.redDebito));
        const QString contaDebito = layouts::TextoDe(registros_.Debito(rs_, col_.debito));
        // Mult takes an entry as accountless when both reduced codes are 0; RADAR when the debit
        // account text and the credit account field are both empty.
        const bool semConta = mult_ ? credito == 0 && debito == 0
                                    : contaDebito.isEmpty() && TextoCampo(rs_, col_.credito).isEmpty();
        if (semConta)
            avisaSemConta(filial, dia, hist, valor);
        // The amount in cents; an entry of 0 cents writes no line, though it may already have been
        // warned about.
        const qint64 centavos = layouts::CentavosPar(valor);
        if (centavos == 0)
            return;
        const QString limpo = CampoWindows1252(layout::Limpa(hist));
        const QString textoValor = layouts::TextoValor(centavos);
        // Mult: branch code zero-padded to 3, date, debit and credit codes, value, "0", history
        // and four empty fields, the texts quoted through aspas.
        if (mult_) {
            const QString codigo = filialContab_.isEmpty() ? QString() : layouts::ZerosTexto(filialContab_, 3);
            linha(saida,
                  aspas(codigo) + u',' + dia.toString(u"dd/MM/yy"_s) + u',' + aspas(QString::number(debito)) + u','
                      + aspas(QString::number(credito)) + u',' + textoValor + u',' + aspas(u"0"_s) + u',' + aspas(limpo)
                      + u",\"\",\"\",\"\",\"\""_s);
            return;
        }
        // RADAR: branch code, 0, date as ddMMyy, debit and credit accounts, value, 1 and the
        // quoted history.
        linha(saida,
              filialContab_ + u",0,"_s + dia.toString(u"ddMMyy"_s) + u','
                  + CampoWindows1252(contaDebito.trimmed(), u",") + u','
                  + CampoWindows1252(TextoCampo(rs_, col_.credito).trimmed(), u",") + u',' + textoValor + u",1,\""_s
                  + limpo + u'"');
        // A second line with the value and the cost centre follows only when the centre is not
        // blank.
        const QString centro = CampoWindows1252(layouts::TextoDe(registros_.Debito(rs_, col_.centro)), u",");
        if (!centro.trimmed().isEmpty())
            linha(saida, textoValor + u',' + centro);
    }

    // A record through CampoLimpo, whatever its fields: one record, one line.
    static void linha(QString& saida, const QString& registro)
    {
        // A control character in a history becomes a blank, so a line break in it cannot split the
        // record.
        saida += CampoLimpo(registro);
        saida += u"\r\n"_s;
    }

    const EntradaLayout& entrada_;
    ado::Recordset& rs_;
    const Colunas col_;
    const bool mult_;
    const layouts::RegistrosLancamento registros_;
    bool avisos_ = true, pergunta_ = true;
    int ultimaFilial_ = 0;
    QString filialContab_;
};

ResultadoLayout escreveDelimitado(const EntradaLayout& entrada, bool mult)
{
    ResultadoLayout resultado;
    // With nothing to export the result stays all false and no file is made.
    if (!layout::TemMovimentos(entrada))
        return resultado;
    EscritaDelimitada escrita(entrada, mult);
    const bool concluido = layout::EscreveMovimentos(entrada, MsgFalhaAbertura, resultado,
                                                     [&](ArquivoExportacao& arquivo, layout::Andamento& andamento) {
                                                         escrita.Escreve(arquivo, andamento);
                                                     });
    // The search's rows go once the file and its lock are stored: a run that
    // stored nothing (its lock's commit refused) leaves them to the next.
    if (concluido && !mult)
        *entrada.movimentos = ado::Recordset();
    // Reported even when the file was not concluded.
    resultado.inconsistente = escrita.inconsistencia;
    // The end message only follows a file stored with its lock.
    if (concluido)
        layout::MensagemFinalBloqueio(escrita.inconsistencia, entrada.caminho);
    return resultado;
}

} // namespace

ResultadoLayout GerarArquivoMult(const EntradaLayout& entrada) { return escreveDelimitado(entrada, true); }

ResultadoLayout GerarArquivoRadar(const EntradaLayout& entrada) { return escreveDelimitado(entrada, false); }

} // namespace kadrel
