/*
 * Translates a form-style mask into Qt's input mask and maps between the editor's text and the
 * form's. Text shows the prompt in empty digit slots, SetText rebuilds the whole string position
 * by position, and ClipText keeps only the typed digits.
 */
#include "platform/widgets/caixa_mascara.h"

namespace kadrel {

CaixaMascara::CaixaMascara(const QString& nome, const QString& mascara, QWidget* pai) : QLineEdit(pai)
{
    setObjectName(nome);
    SetMask(mascara);
}

void CaixaMascara::SetMask(const QString& mascara)
{
    mascara_ = mascara;
    QString qt;
    // '#' becomes Qt's digit code '0', and characters Qt reads as mask codes are escaped to stay
    // literals, so "A-##" gives "\A-00" before the prompt is appended.
    for (QChar c : mascara) {
        if (c == QLatin1Char('#'))
            qt += QLatin1Char('0');
        else if (QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\").contains(c))
            qt += QLatin1Char('\\') + c;
        else
            qt += c;
    }
    setInputMask(qt + u';' + prompt_);
}

void CaixaMascara::SetPromptChar(QChar prompt)
{
    // Read before SetMask, which replaces the input mask and with it the editor's text; the digits
    // are then put back under the new mask.
    const QString texto = Text();
    prompt_ = prompt;
    SetMask(mascara_);
    SetText(texto);
}

QString CaixaMascara::Text() const
{
    QString t = displayText();
    // An empty position shows the prompt even where the editor shows a blank.
    for (int i = 0; i < mascara_.size() && i < t.size(); ++i)
        if (mascara_[i] == QLatin1Char('#') && !t[i].isDigit())
            t[i] = PromptChar();
    return t;
}

void CaixaMascara::SetText(const QString& texto)
{
    QString novo;
    for (int i = 0; i < mascara_.size(); ++i) {
        const QChar m = mascara_[i];
        if (m == QLatin1Char('#'))
            novo += (i < texto.size() && texto[i].isDigit()) ? texto[i] : QLatin1Char(' ');
        else
            novo += m;
    }
    setText(novo);
}

QString CaixaMascara::ClipText() const
{
    QString t;
    const QString mostrado = Text();
    for (int i = 0; i < mascara_.size() && i < mostrado.size(); ++i)
        if (mascara_[i] == QLatin1Char('#') && mostrado[i].isDigit())
            t += mostrado[i];
    return t;
}

} // namespace kadrel
