/*
 * Looks up an object type's counterpart in one pair table, walked from the front up to the closing
 * {0, 0} pair. Both directions share the table and take the first match, so the order of the pairs
 * matters.
 */
#include "mapobjects/nature/DarkConvertTable.h"

CDarkConvertTable g_cDarkConvertTable;

const CDarkConvertTable::SPair CDarkConvertTable::m_aiConvTable[kPairs + 1] = {
    {1, 27},    {2, 28},    {3, 23},    {4, 24},    {5, 25},    {6, 26},    {7, 27},    {8, 28},
    {9, 29},    {10, 29},   {11, 31},   {12, 31},   {13, 23},   {14, 24},   {43, 114},  {44, 112},
    {45, 111},  {46, 113},  {47, 113},  {48, 112},  {49, 111},  {160, 114}, {56, 233}, {57, 234},
    {58, 235},  {59, 236},  {60, 237},  {61, 238},  {62, 239},  {63, 240},  {64, 241},  {65, 242},
    {66, 243},  {67, 244},  {68, 245},  {69, 246},  {70, 247},  {71, 248},  {72, 249},  {73, 250},
    {74, 251},  {75, 252},  {41, 253},  {89, 150},  {215, 151}, {51, 51},   {0, 0},
};

int CDarkConvertTable::GetDarkObject(int type)
{
    for (const SPair* p = m_aiConvTable; p->green != 0; ++p)
        if (p->green == type)
            return p->dark;
    return 0;
}

int CDarkConvertTable::GetGreenObject(int type)
{
    // Dark type 27 stands in {1, 27} and again in {7, 27}; the first pair wins, so a tree of type
    // 7 turned dark and back becomes type 1.
    for (const SPair* p = m_aiConvTable; p->green != 0; ++p)
        if (p->dark == type)
            return p->green;
    return 0;
}
