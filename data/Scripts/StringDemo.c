/* The string demo: builds, searches, replaces and formats strings of both widths and prints what it
   made. Compiled for IA-32 and converted into Scripts\StringDemo.zco when the demo data are built; run by
   the start-up console script with "Script.Run Scripts\StringDemo.zco". */
#include "ScriptApi.h"

struct Data {
    int state;
    int flags;
    zc_string_var name;
    zc_string_var word;
    zc_string_var line;
    zc_stringW_var greeting;
    zc_stringW_var wideLine;
};
const int zc_instance_size = sizeof(struct Data);

static void BuildNarrow(struct Data* d)
{
    string_Set(&d->name, "  the quellmoor village \t");
    string_TrimLeft(&d->name);
    string_TrimRight(&d->name);
    string_ReplaceNoCase(&d->name, "VILLAGE", "keep");

    /* The word after the last space. */
    const int space = string_ReverseFind(&d->name, ' ');
    string_Set(&d->word, string_Value(&d->name, 0));
    string_MidToEnd(&d->word, space + 1);
    string_Format_SIS(&d->line, "narrow: [%s] has %d characters and ends in [%s]\n", string_Value(&d->name, 0),
                      string_GetLength(&d->name), string_Value(&d->word, 0));
    rootobject_Print(string_Value(&d->line, 0));

    /* A line built character by character, then formatted with its own text. */
    string_Set(&d->line, "");
    for (int c = 'a'; c <= 'e'; ++c)
        string_AppendChar(&d->line, c);
    string_Format_SSI(&d->line, "narrow: %s|%s (%x)\n", string_Value(&d->line, 0), string_Value(&d->line, 0), 255);
    rootobject_Print(string_Value(&d->line, 0));
}

static void BuildWide(struct Data* d)
{
    /* "Zdravíčko" in Windows-1250, converted to UTF-16. */
    stringW_SetFromNarrow(&d->greeting, "Zdrav\xed\xe8ko");
    stringW_Append(&d->greeting, u", Quellmoor");
    stringW_FormatNarrow_SI(&d->wideLine, "wide: %s (%d)\n", stringW_Value(&d->greeting, 0), 2026);
    rootobject_PrintStringW(stringW_Value(&d->wideLine, 0));
    stringW_Format_IS(&d->wideLine, u"wide: %05d %s\n", 42, u"\x0160\x010d");
    rootobject_PrintStringW(stringW_Value(&d->wideLine, 0));
}

int ZC_STDCALL zc_command_0(struct Data* d)
{
    string_Construct(&d->name, 0);
    string_Construct(&d->word, 0);
    string_Construct(&d->line, 1);
    stringW_Construct(&d->greeting, 1);
    stringW_Construct(&d->wideLine, 0);
    BuildNarrow(d);
    BuildWide(d);
    return 0;
}

int ZC_STDCALL zc_command_1(struct Data* d)
{
    string_Destroy(&d->name);
    string_Destroy(&d->word);
    string_Destroy(&d->line);
    stringW_Destroy(&d->greeting);
    stringW_Destroy(&d->wideLine);
    return 0;
}
