#pragma once

#include <QDate>
#include <QString>

class Form1;

// Start-up, shut-down, the selection of today, and the File and Help menus.
namespace shell {

void attach(Form1& f);

void Form1_Load(Form1& f);
void Form1_Unload(Form1& f);
void SelectToday(Form1& f);

// A date as yyyy-mm-dd, and today's.
QString dateText(const QDate& date);
QString todayText(const Form1& f);

QString aboutText();

} // namespace shell
