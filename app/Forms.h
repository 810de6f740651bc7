#pragma once
// The program-wide references to the four windows, each naming the single instance made at
// start-up (nullptr before it is made and after it is destroyed).
class TForm1;
class TForm2;
class TForm3;
class TForm4;

extern TForm1* Form1;  // main ledger window
extern TForm2* Form2;  // entry dialog
extern TForm3* Form3;  // query window
extern TForm4* Form4;  // about box
