object Form1: TForm
  Left = 0
  Top = 0
  OnPaint = _q_reregisterTimers
  object Button1: TButton
    OnClick = destroyed
  end
end
