#include "settings/settings.h"

#include "reference/referencefile.h"
#include "shippedreference.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace brisola::settings {

namespace {

    QSettings programSettings()
    {
        return QSettings(QStringLiteral("Brisola"), QStringLiteral("Brisola"));
    }

    const QString aziendaGroup = QStringLiteral("azienda");
    const QString folderKey = QStringLiteral("pratica/ultimaCartella");
    const QString recentKey = QStringLiteral("pratiche/recenti");

    // The company's fields and their keys in the group "azienda".
    struct AziendaKey {
        const char *key;
        QString declarations::Azienda::*field;
    };
    const AziendaKey aziendaKeys[] = {
        { "ragioneSociale", &declarations::Azienda::ragioneSociale },
        { "indirizzo", &declarations::Azienda::indirizzo },
        { "partitaIva", &declarations::Azienda::partitaIva },
        { "telefono", &declarations::Azienda::telefono },
        { "email", &declarations::Azienda::email },
        { "logo", &declarations::Azienda::logoPath },
        { "firmatario", &declarations::Azienda::firmatario },
        { "ruolo", &declarations::Azienda::ruolo },
    };

} // namespace

declarations::Azienda azienda()
{
    QSettings s = programSettings();
    s.beginGroup(aziendaGroup);
    declarations::Azienda a;
    for (const AziendaKey &k : aziendaKeys)
        a.*k.field = s.value(QString::fromUtf8(k.key)).toString();
    return a;
}

void setAzienda(const declarations::Azienda &azienda)
{
    QSettings s = programSettings();
    s.beginGroup(aziendaGroup);
    for (const AziendaKey &k : aziendaKeys)
        s.setValue(QString::fromUtf8(k.key), azienda.*k.field);
}

QString lastFolder()
{
    return programSettings().value(folderKey).toString();
}

void setLastFolder(const QString &folder)
{
    QSettings s = programSettings();
    s.setValue(folderKey, folder);
}

QStringList recentPratiche()
{
    return programSettings().value(recentKey).toStringList();
}

void setRecentPratiche(const QStringList &paths)
{
    QSettings s = programSettings();
    s.setValue(recentKey, paths);
}

declarations::ReferenceFileInfo referenceFileInfo(const QString &path)
{
    declarations::ReferenceFileInfo info;
    info.location = QFileInfo(path).absoluteFilePath();
    QFile file(info.location);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return info;
    const QString hex = QString::fromLatin1(hash.result().toHex());
    info.sha256Prefix = hex.left(12);
    info.shipped = hex == QLatin1String(BRISOLA_SHIPPED_REFERENCE_SHA256);
    return info;
}

declarations::DeclarationInfo declarationInfo()
{
    declarations::DeclarationInfo info;
    info.azienda = azienda();
    info.reference = referenceFileInfo(reference::referenceFilePath());
    info.program = QStringLiteral("Brisola " BRISOLA_VERSION_TEXT);
    return info;
}

} // namespace brisola::settings
