#pragma once
// The Prosoft file: LC1 records in three passes over the general movement's
// rows (#MOV, a select each): general movements, supplier payments (kind 16) and
// customer receipts (kind 18), each numbering its records from 1.
#include "accounting_layouts/escrita_layout.h"
#include "platform/ado.h"

#include <QHash>
#include <QSet>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kadrel {

ResultadoLayout GerarArquivoProsoft(const EntradaLayout& entrada);

namespace prosoft {

// The values of one LC1 record.
struct Registro {
    QDate data;
    QString contaDebito, terceiroDebito, centroDebito;
    QString contaCredito, terceiroCredito, centroCredito;
    QString valor, historico;
};

// The columns of a pass's row by name, each looked up once.
class CamposLinha {
public:
    explicit CamposLinha(const ado::Recordset& rs) : rs_(rs) {}
    QVariant operator[](const QString& nome) { return rs_.Fields(Indice(nome)).Value(); }
    ado::Campo Campo(const QString& nome) { return rs_.Fields(Indice(nome)); }
    // A column's position, found once before the rows (an absent one throws where it is read).
    int Coluna(const QString& nome) const { return rs_.IndiceCampo(nome); }
    QVariant Valor(int coluna) const { return rs_.Fields(coluna).Value(); }
    // The text of a value, "" for Null (Texto of Valor, without the QVariant).
    QString Texto(int coluna) const
    {
        const ado::Campo campo = rs_.Fields(coluna);
        return campo.SemValor() ? QString() : campo.Texto();
    }

private:
    // The writers name their columns with literals: a name already seen is
    // found by its text's address (kept alive by the copy held here), without
    // hashing it on every row.
    int Indice(const QString& nome)
    {
        for (const auto& [visto, indice] : vistos_)
            if (visto.constData() == nome.constData() && visto.size() == nome.size())
                return indice;
        auto it = indices_.constFind(nome);
        if (it == indices_.cend())
            it = indices_.insert(nome, rs_.IndiceCampo(nome));
        if (vistos_.size() < 64)
            vistos_.emplace_back(nome, *it);
        return *it;
    }
    const ado::Recordset& rs_;
    QHash<QString, int> indices_;
    std::vector<std::pair<QString, int>> vistos_;
};

// The open file and what the three record writers share while it is written.
class ArquivoProsoft {
public:
    ArquivoProsoft(const EntradaLayout& entrada, layout::ArquivoLayout& arquivo)
        : entrada(entrada), andamento(entrada.progresso), arquivo_(arquivo)
    {
    }
    const EntradaLayout& entrada;
    layout::Andamento andamento;
    // Writes the record with the next sequence number of the pass. In full
    // mode an account longer than its five columns writes nothing and stops
    // the file (`ContaGrande`).
    void Escreve(const Registro& r);
    // The first full account that did not fit, "" while all did.
    const QString& ContaGrande() const { return contaGrande_; }
    void NovaPassada() { sequencia_ = 0; }
    // Per-row values: the row's date and branch go to the export lists.
    void Exporta(CamposLinha& c);
    // The status text, told to the form only when it changes.
    void Situacao(const QString& texto);
    // Statements that a pass ran besides its own query (the look-ups).
    qint64 consultas = 0;

private:
    layout::ArquivoLayout& arquivo_;
    qint64 sequencia_ = 0;
    QString linha_;
    std::optional<QString> situacao_;
    QDate ultimoDia_;                     // the last row's day and branch, already listed
    std::optional<qint64> ultimaFilial_;
    QString contaGrande_;
};

// Field values (the same in the three writers).
QString Conta(const QVariant& valor);                 // "00000"
QString CampoConta(const QString& conta);             // final; a code not a number: its last five
QString CentroCusto(CamposLinha& c);                  // "00000", or blanks without a cost-centre value
QString Valor(const QVariant& valor);                 // 1234.56
QString Historico(const QVariant& historico);         // cleaned, at most 120
QString Texto(const QVariant& valor);                 // "" for Null
// Branch codes as an SQL list "1,2,3" (in order); "" for none.
QString ListaFiliais(const QSet<qint32>& filiais);

// The rows of the three passes from #MOV: each pass's select, ordered by the
// engine, and its rows (1-based positions in its recordset).
struct LinhasProsoft {
    std::array<ado::Recordset, 3> rs;
    std::array<std::vector<long>, 3> passadas;   // general movements, payments, receipts
};

// The select of a pass's rows over #MOV (0 to 2) in its order, with the value filter.
QString ConsultaLinhas(const QString& tipoBanco, const QString& filtro, int passada);
// Reads each pass's rows; false when a read failed (its error shown).
bool LeLinhas(const QString& tipoBanco, const QString& filtro, LinhasProsoft& linhas);

void GerarRegistrosDiversosProsoft(ado::Recordset& rs, const std::vector<long>& linhas, ArquivoProsoft& arquivo);
void GerarRegistrosPagamentoProsoft(ado::Recordset& rs, const std::vector<long>& linhas, ArquivoProsoft& arquivo);
void GerarRegistrosRecebimentoProsoft(ado::Recordset& rs, const std::vector<long>& linhas, ArquivoProsoft& arquivo);

// The payments' documents (each key, the title number as the server compares
// it, with its texts) in lists of at most `tamanho` texts for the titles'
// statements, the texts of one key in the same list however many.
QList<QStringList> ListasDocumentos(const std::map<QString, QSet<QString>>& documentos, qsizetype tamanho);

// The first full account of the passes' rows longer than its five columns, ""
// when all fit; nothing when a read failed (its error shown).
std::optional<QString> ContaQueNaoCabe(const QString& tipoBanco, const QString& filtro);

} // namespace prosoft

} // namespace kadrel
