#pragma once
#include "platform/ado.h"
#include "platform/planilha.h"

#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace kadrel {

class DialogoComum;

// The error an export is handling, as ExportError hands it to the listener:
// a listener that calls Clear() lets the export go on with the next step.
struct ErroExportacao {
    int Number = 0;
    QString Source;
    QString Description;
    void Clear() { *this = {}; }
};

// Writes the rows of a recordset to a CSV file, an HTML table or a workbook,
// advancing the progress bar and reporting start, error and end through its
// signals (direct connections: they run inside the export call).
class DatabaseExport : public QObject {
    Q_OBJECT
public:
    enum Formato { FormatoCSV = 0, FormatoHTML = 1, FormatoPlanilha = 2 };

    explicit DatabaseExport(QObject* parent = nullptr);
    ~DatabaseExport() override;

    // Kept as given (not owned): the owner keeps them alive during an export.
    void setADORecordset(ado::Recordset* vADORec) { registros_ = vADORec; }
    void setProgressBar(QProgressBar* vProgress) { barra_ = vProgress; }
    QString FilePath() const { return caminho_; }
    void setFilePath(const QString& sNewValue) { caminho_ = sNewValue; }

    // Files are Windows-1252 with CR LF; a "C:\..." path is mapped. A file
    // appears under its name only when the export reaches its end.
    void ExportToCSV(bool PrintHeader);
    void ExportToHTML(const QString& TitleOfHTML, const QString& TitleFont, const QString& HeaderFont,
                      quint8 TitleFontSize, quint8 HeaderFontSize, qint16 TableBorder, qint16 CellPadding,
                      qint16 CellSpacing, const QString& hexBodyBackground, const QString& hexTitleBackground,
                      const QString& hexTitleForeground, const QString& hexHeaderBackground,
                      const QString& hexHeaderForeground, const QString& hexRecordsForeground,
                      const QVariant& hexTableBackground, const QVariant& hexTableForeground,
                      const QString& hexBorderColor);
    // The workbook is saved as .xlsx (see Planilha::SalvaComo).
    void ExportToExcel(bool SaveFile, bool VisibleInstance, const QString& Password,
                       const QString& WriteResPassword, bool ReadOnlyRecommended, const QString& HeaderFont,
                       qint16 HeaderFontSize);
    bool ShowSave(DialogoComum& cmdlg, int ExportMode, const QString& DialogTitle);
    // The stock-count divergence sheet; HeaderFont and HeaderFontSize are not used.
    void ExportarParaExcel(bool SaveFile, bool VisibleInstance, const QString& Password,
                           const QString& WriteResPassword, bool ReadOnlyRecommended, const QString& HeaderFont,
                           qint16 HeaderFontSize);

    // Starts the spreadsheet application of the workbook exports; the last one
    // started stays reachable while it is open for the user.
    std::function<std::shared_ptr<AplicativoPlanilha>()> CriaAplicativo;
    std::shared_ptr<AplicativoPlanilha> Aplicativo() const { return aplicativo_; }

signals:
    void ExportStarted(int ExportingFormat);
    void ExportError(int ExportingFormat, kadrel::ErroExportacao& Error);
    void ExportComplete(int ExportingFormat, bool Success);

private:
    class Execucao;
    ado::Recordset& registros() const;
    QProgressBar& barra() const;
    void preparaBarra();
    void avancaBarra();
    long ProcessaFilaMensagens();
    void TitulosDivergencia();
    void exportaPlanilha(bool divergencia, bool SaveFile, bool VisibleInstance, const QString& Password,
                         const QString& WriteResPassword, bool ReadOnlyRecommended, const QString& HeaderFont,
                         qint16 HeaderFontSize);

    ado::Recordset* registros_ = nullptr;
    QPointer<QProgressBar> barra_;
    QString caminho_;
    QStringList titulosDivergencia_;
    std::shared_ptr<AplicativoPlanilha> aplicativo_;
    int valorBarra_ = 0;
};

} // namespace kadrel
