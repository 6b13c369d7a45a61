/*
 * Shows the program's message boxes and builds its version text, and offers small text, file-copy
 * and date helpers. Every box goes through caixa, which hands the title, text, icon, buttons and
 * default button to the current dialogs and returns their answer. The titles join the kind's word
 * with VersaoPrograma, which reads the version numbers from the core's state. The text helpers
 * build a new string and leave their input alone, except SubstituiTexto, which also writes its
 * result back into the variant it is given.
 */
#include "core/mensagens.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "platform/texto.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace kadrel {

namespace {
// padrao counts the buttons from 1, so the default leaves the first one (OK, or Yes for SimNao) as
// the default button.
int caixa(const QString& titulo, const QString& texto, Icone icone, Botoes botoes = Botoes::OK, int padrao = 1)
{
    return DialogosAtuais().Mensagem({titulo, texto, icone, botoes, padrao});
}

QString titulo(const char16_t* tipo)
{
    return QString::fromUtf16(tipo) + u' ' + VersaoPrograma();
}

// Keeps only the ASCII digits 0 to 9 and drops everything else, digits of other scripts included:
// "(11) 9876-5432" gives "1198765432".
QString digitos(const QString& t)
{
    QString r;
    for (const QChar c : t)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}
} // namespace

QString VersaoPrograma()
{
    const VersaoNumeros v = EstadoDoCore().Versao;
    const QString revisao = QString::number(v.revisao);
    // The revision is padded to four digits only for its first half: a revision of 123 becomes
    // "0123" there, so the last two fields read "01.23".
    return Formata(v.maior, QStringLiteral("00")) + u'.' + Formata(v.menor, QStringLiteral("00")) + u'.'
        + revisao.rightJustified(4, u'0').left(2) + u'.' + revisao.right(2);
}

void MsgInconsistencia(const QString& Mensagem)
{
    caixa(titulo(u"Inconsistência de dados"), Mensagem, Icone::Critico);
}

void MsgAdvertencia(const QString& Mensagem)
{
    caixa(titulo(u"Advertência"), Mensagem, Icone::Exclamacao);
}

void MsgInformacao(const QString& Mensagem)
{
    caixa(titulo(u"Informação"), Mensagem, Icone::Informacao);
}

void MsgTransacaoEfetuada()
{
    caixa(titulo(u"Transação"), QStringLiteral("Transação efetuada com sucesso."), Icone::Informacao);
}

void MsgTransacaoNaoEfetuada()
{
    caixa(titulo(u"Transação"), QStringLiteral("Transação não efetuada."), Icone::Informacao);
}

void MsgRegistroNaoLocalizado()
{
    caixa(titulo(u"Pesquisa"), QStringLiteral("Registro solicitado não localizado."), Icone::Informacao);
}

int MsgPergunta(const QString& Mensagem, qint16 SegundoBotaoPadrao)
{
    return caixa(titulo(u"Pergunta"), Mensagem, Icone::Pergunta, Botoes::SimNao, SegundoBotaoPadrao != 0 ? 2 : 1);
}

QString RemoveAcentos(const QString& Texto)
{
    struct Troca {
        char16_t de;
        const char16_t* para;
    };
    // Each character found here is replaced by its text, which may be a blank or nothing; any
    // other character is kept as it is.
    static const Troca trocas[] = {
        {u'ª', u" "}, {u'º', u" "}, {u'°', u" "}, {u'§', u" "}, {u'&', u" "}, {u'/', u" "}, {u'\\', u" "},
        {u'*', u" "}, {u'?', u" "}, {u':', u" "}, {u';', u" "}, {u'-', u" "}, {u'\'', u" "}, {u',', u" "},
        {u'.', u" "}, {u'"', u" "}, {u'>', u" "}, {u'<', u" "}, {u'|', u" "}, {u'[', u" "}, {u']', u" "},
        {u'\t', u""}, {u'´', u""}, {u'`', u""}, {u'¨', u""},
        {u'á', u"a"}, {u'ã', u"a"}, {u'à', u"a"}, {u'â', u"A"}, {u'é', u"e"}, {u'ê', u"e"}, {u'í', u"i"},
        {u'õ', u"o"}, {u'ô', u"o"}, {u'ó', u"o"}, {u'ú', u"u"}, {u'ç', u"c"},
        {u'Á', u"A"}, {u'Ã', u"A"}, {u'Â', u"A"}, {u'À', u"A"}, {u'É', u"E"}, {u'Ê', u"E"}, {u'Í', u"I"},
        {u'Õ', u"O"}, {u'Ô', u"O"}, {u'Ó', u"O"}, {u'Ú', u"U"}, {u'Ç', u"C"},
        {u'€', u"C"}, {u'¿', u"C"},
    };
    // A letter stored with its accent apart ("e" and U+0301) is the letter with it.
    const QString composto = Composto(Texto);
    QString r;
    r.reserve(composto.size());
    for (const QChar c : composto) {
        const Troca* achada = nullptr;
        // The whole table is scanned for each character; no character appears twice in it, so at
        // most one entry matches.
        for (const auto& t : trocas)
            if (t.de == c.unicode())
                achada = &t;
        if (achada)
            r += QString::fromUtf16(achada->para);
        else
            r += c;
    }
    return r;
}

QString PrimeiraMaiuscula(const QString& Texto)
{
    static const QStringList particulas = {QStringLiteral("de"), QStringLiteral("da"), QStringLiteral("do"),
                                           QStringLiteral("das"), QStringLiteral("dos"), QStringLiteral("a"),
                                           QStringLiteral("e"), QStringLiteral("para")};
    // Lower-cased and given a trailing blank so the last word ends at a blank like the others:
    // "JOÃO DA SILVA" gives the words "joão", "da" and "silva", and " João da Silva" before
    // SemBrancos.
    const QString trabalho = Texto.toLower() + u' ';
    QString r;
    qsizetype pos = 0;
    for (qsizetype branco; (branco = trabalho.indexOf(u' ', pos)) >= 0; pos = branco + 1) {
        QString palavra = trabalho.mid(pos, branco - pos);
        // Particles stay lower case wherever they stand, the first word included: "de souza" gives
        // "de Souza". Empty words between two blanks stay empty.
        if (!palavra.isEmpty() && !particulas.contains(palavra))
            palavra = palavra.left(1).toUpper() + palavra.mid(1);
        r += u' ' + palavra;
    }
    return SemBrancos(r);
}

QString SomenteNumeros(const QString& Texto)
{
    // Texts longer than 32,767 characters raise the overflow error instead of being read.
    if (Texto.size() > 32767)
        throw Erro(erros::Estouro, QStringLiteral("SomenteNumeros"), QStringLiteral("Overflow"));
    return digitos(Texto);
}

QString ExtraiNumeros(const QString& Texto)
{
    return digitos(Texto);
}

QString SubstituiTexto(QVariant& Texto, const QVariant& Procura, const QVariant& Substitui)
{
    if (EhNulo(Texto))
        return {};
    QString t = TextoPadrao(Texto);
    if (EhNulo(Procura) || EhNulo(Substitui))
        return t;
    const QString procura = TextoPadrao(Procura);
    const QString substitui = TextoPadrao(Substitui);
    // Searching again from the start would never end when an overwrite leaves
    // the occurrence in place (an empty Substitui, or one that holds Procura):
    // such an occurrence is passed over instead.
    qsizetype de = 0;
    // Example: Texto "abcabc", Procura "B" and Substitui "XY". The "b" at 1 is overwritten over
    // two characters, giving "aXYabc"; the next "b" gives "aXYaXY", and then none is found. The
    // rounds are bounded at one million.
    for (int voltas = 0; voltas < 1000000; ++voltas) {
        const qsizetype pos = t.indexOf(procura, de, Qt::CaseInsensitive);
        // An empty Procura stops at once rather than matching at every position.
        if (pos < 0 || procura.isEmpty())
            break;
        const QString antes = t;
        // The overwrite takes as many characters as Substitui has, cut where the text ends, so the
        // length never changes: at the last position only Substitui's first character goes in.
        t.replace(pos, std::min(substitui.size(), t.size() - pos), substitui.left(t.size() - pos));
        // If the overwrite wrote the same characters, the next search starts one past this
        // occurrence; after a change it starts again from the same place.
        if (t == antes)
            de = pos + 1;
    }
    Texto = t;
    return t;
}

void CopiaArquivo(const QString& Origem, const QString& Destino)
{
    namespace fs = std::filesystem;
    const QString origem = CaminhoLocal(Origem);
    QString destino = CaminhoLocal(Destino);
    // When the destination is a folder, the copy goes inside it under the source's file name.
    if (QFileInfo(destino).isDir())
        destino = QDir(destino).filePath(QFileInfo(origem).fileName());

    // Failures show the error number alone, in a box titled with the version.
    auto falha = [](int numero) { caixa(VersaoPrograma(), QString::number(numero), Icone::Critico); };
    if (!QFileInfo(origem).isFile()) {
        falha(int(std::errc::no_such_file_or_directory));
        return;
    }
    if (QFileInfo::exists(destino)) {
        const QString pergunta = QStringLiteral("O arquivo \"%1\" já existe.\nDeseja substituí-lo?").arg(destino);
        // Any answer but Yes ends with the failure box and leaves the existing file alone.
        if (caixa(VersaoPrograma(), pergunta, Icone::Pergunta, Botoes::SimNao) != respostas::Sim) {
            caixa(VersaoPrograma(), QStringLiteral("Falha na cópia."), Icone::Critico);
            return;
        }
    }
    // Copied beside the destination first, so that a failed copy leaves the
    // old file whole.
    std::error_code erro;
    const fs::path final = destino.toStdString();
    // The temporary name is the destination with ".copia-tmp" appended; a file already there under
    // that name is overwritten.
    const fs::path temporario = final.string() + ".copia-tmp";
    // Missing folders on the way to the destination are made; each later step runs only if the
    // ones before left no error.
    fs::create_directories(final.parent_path(), erro);
    if (!erro)
        fs::copy_file(origem.toStdString(), temporario, fs::copy_options::overwrite_existing, erro);
    if (!erro)
        fs::rename(temporario, final, erro);
    if (erro) {
        std::error_code limpeza;
        // The temporary file is removed whichever step failed; an error in that removal is not
        // shown.
        fs::remove(temporario, limpeza);
        falha(erro.value());
    }
}

QString UltimoDiaMes(const QString& Data)
{
    const auto data = LeData(Data);
    if (!data)
        throw Erro(erros::TipoIncompativel, QStringLiteral("UltimoDiaMes"), QStringLiteral("Type mismatch"));
    // Example: "10/05/2024" gives 10/06/2024 less one day, "09/06/2024".
    return data->date().addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace kadrel
