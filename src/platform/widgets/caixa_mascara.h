#pragma once
#include <QLineEdit>

namespace kadrel {

// Masked edit box. The mask is written as the forms write it: "#" a digit,
// any other character a literal ("##/##/####" for a date). Text is what the
// box shows, the prompt ("_" unless set) standing for each empty position
// ("__/__/____" when empty); ClipText is the typed characters alone.
class CaixaMascara : public QLineEdit {
    Q_OBJECT
public:
    explicit CaixaMascara(const QString& nome, const QString& mascara = QStringLiteral("##/##/####"),
                          QWidget* pai = nullptr);

    QString Mask() const { return mascara_; }
    void SetMask(const QString& mascara);
    QChar PromptChar() const { return prompt_; }
    void SetPromptChar(QChar prompt);

    QString Text() const;
    // Places each digit of `texto` at its position; a blank or the prompt leaves it empty.
    void SetText(const QString& texto);
    QString ClipText() const;

private:
    QString mascara_;
    QChar prompt_ = QLatin1Char('_');
};

} // namespace kadrel
