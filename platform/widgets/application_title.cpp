#include "platform/widgets/application_title.h"

#include <QCoreApplication>

QString ApplicationTitleFromPath(const QString& executablePath) {
  QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype fullStop = name.indexOf(QLatin1Char('.'));
  if (fullStop >= 0) name.truncate(fullStop);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ApplicationTitle() {
  return ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
}
